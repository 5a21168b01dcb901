#pragma once

int checkedValue();
int uncheckedValue();
