#include "tools/content/Families.h"

namespace Content {

void addRobotRows(Table&) {}

}  // namespace Content
