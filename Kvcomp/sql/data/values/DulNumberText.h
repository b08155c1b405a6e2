// The number and text conversions the typed columns parse and format their
// values with: scaled binary integers, doubles and decimal texts. Internal to
// KVSQL; results 0 success, -1 no text, -4 digits lost, -6 out of range,
// -7 not a number of the expected form.
#pragma once

#include <cstddef>
#include <string>

constexpr int kNumberTextMax = 63; // the longest text the readers look at

double* stof(short value, short scale, double* out);
double* ltof(long value, short scale, double* out);
short ftds(double value, short precision, short scale, short* out);
short ftdl(double value, short precision, short scale, long* out);
// Texts of a value with scale implied decimals (at most 21); out holds at
// least 24 bytes.
char* stda(short value, short scale, char* out);
char* ltda(long value, short scale, char* out);
// The text of value from its digits significant digits ("inf", "-inf" or
// "nan" for a value that is not finite); out holds at least digits + 10
// bytes.
char* ftoa(double value, short digits, char* out);
bool ScanIntStr(const char* text, short* digits);
int atod(const char* text, double* out);
// printf of one value with a precision ("%.*f", "%.*e", "%.*g") in the C
// locale, whatever the process's: its point is '.', as the readers take it.
std::string PrintedInC(const char* format, int precision, double value);
short atds(const char* text, short precision, short scale, short* out);
short atdl(const char* text, short precision, short scale, long* out);
