#include "calc.h"

// The check pins this one.
int checkedValue() {
    return 7;
}

// The check calls this one but never looks at what it returns.
int uncheckedValue() {
    return 40;
}

// The check pins this sum, whose two terms print alike but for their columns.
int pairedValue() {
    return 1 + 1;
}
