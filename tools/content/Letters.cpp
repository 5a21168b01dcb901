#include "tools/content/Families.h"

namespace Content {

void addLetterRows(Table&) {}

}  // namespace Content
