#pragma once
// The field editors with which the settings screens change single values.
#include <cstdint>

void AskIntInRange(int label, int16_t& n, int16_t lo, int16_t hi);
void EditLength(float& x, int label, float lo, float hi);
void EditIntField(int16_t& n, int label, int16_t lo, int16_t hi);
void EditByteField(uint8_t& b, int label);
