// Where the sheets' captions, control texts and messages come from: the
// sheets' share of the program's string table, asked first, then the usual
// resource order (the language library, the program's own resources).
#pragma once

class KvDialogTextSource;

const KvDialogTextSource& SheetTexts();
