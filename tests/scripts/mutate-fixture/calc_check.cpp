#include "calc.h"

int main() {
    uncheckedValue();
    return checkedValue() == 7 ? 0 : 1;
}
