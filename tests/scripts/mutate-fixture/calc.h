/*
 * Declares three functions that take no input and return fixed integers.
 */
#pragma once

int checkedValue();
int uncheckedValue();
int pairedValue();
