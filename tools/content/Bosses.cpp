#include "tools/content/Families.h"

namespace Content {

void addBossRows(Table&) {}

}  // namespace Content
