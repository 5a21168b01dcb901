#include "tools/content/Families.h"

namespace Content {

void addAnimalRows(Table&) {}

}  // namespace Content
