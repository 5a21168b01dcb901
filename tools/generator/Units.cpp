// Generator step "units": every mesh and skeleton file of the content table (tools/content).
#include "tools/content/Table.h"
#include "tools/generator/Generator.h"

QV_GENERATOR_STEP(units) {
    return Content::writeTable(Content::contentTable(), dataFolder);
}
