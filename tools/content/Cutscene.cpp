#include "tools/content/Families.h"

namespace Content {

void addCutsceneRows(Table&) {}

}  // namespace Content
