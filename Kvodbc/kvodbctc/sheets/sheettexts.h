// Where the sheets' captions, control texts and messages come from: the
// sheets' share of the program's string table, asked first, then the usual
// resource order (the language library, the program's own resources).
#pragma once

#include <QString>

class KvDialogTextSource;

const KvDialogTextSource& SheetTexts();
// A text of the sheets by string id; empty when missing.
QString SheetString(unsigned id);
