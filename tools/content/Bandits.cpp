#include "tools/content/Families.h"

namespace Content {

void addBanditRows(Table&) {}

}  // namespace Content
