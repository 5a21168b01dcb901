/*
 * Exits with 0 when checkedValue gives 7 and pairedValue 2, else 1.
 */
#include "calc.h"

int main() {
    uncheckedValue();
    return checkedValue() == 7 && pairedValue() == 2 ? 0 : 1;
}
