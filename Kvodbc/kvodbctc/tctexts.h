// The program's own string table: texts by number ("Msg" and "Err" lines of
// the connection test, fixed statement texts, ini names), the captions and
// control texts of its windows, and the text source its windows use.
#pragma once

#include "KvDialogTexts.h"

namespace tctext {
constexpr unsigned WindowTitle = 2;
constexpr unsigned ErrAllocEnv = 3;
constexpr unsigned ErrAllocConnect = 4;
constexpr unsigned ErrConnect = 5;
constexpr unsigned MsgConnected = 6;
constexpr unsigned MsgDatabase = 7;
constexpr unsigned MsgConnectText = 8;
constexpr unsigned AskRemove = 9;
constexpr unsigned MsgAttempting = 10;
constexpr unsigned MsgDispatchWarning = 11;
constexpr unsigned DriverFile = 13;
constexpr unsigned MsgDispatchWarning2 = 17;
constexpr unsigned MsgComplete = 18;
constexpr unsigned DriverPrefix = 100;
constexpr unsigned DefaultApplication = 101;
constexpr unsigned DriverName = 102;
constexpr unsigned SelectCurlib = 200;
constexpr unsigned NoCollectionWord = 201;
constexpr unsigned ErrNoCollection = 202;
constexpr unsigned MsgCollection = 203;
constexpr unsigned CollectionPrompt = 204;
constexpr unsigned DataSourcesSection = 205;
constexpr unsigned OdbcIni = 206;
constexpr unsigned ErrNoDriver = 207;
constexpr unsigned OptimizedLimitKey = 208;
constexpr unsigned ErrDriverVersion = 209;
constexpr unsigned MsgDriverVersion = 210;
constexpr unsigned SelectAttributes = 215;
constexpr unsigned AskDeleteLog = 300;
constexpr unsigned NoHelpFile = 302;
constexpr unsigned CountNotAvailable = 303;
constexpr unsigned HelpFile = 304;
constexpr unsigned HostVersionColumn = 305;
constexpr unsigned DriverKey = 306;
constexpr unsigned ApplicationTitle = 57344;
constexpr unsigned MsgHostVersion = 57605;
constexpr unsigned MsgSystemVersion = 57606;
} // namespace tctext

// The text of an id, or null when the table has none.
const char* TcTextById(unsigned id);
// The text with "%1" replaced by value.
QString TcFormat(unsigned id, const QString& value);

// The program's windows take their caption, control texts and strings here.
class TcTextSource : public KvDialogTextSource {
public:
    static const TcTextSource& Get();
    bool FindCaption(unsigned templateId, QString& caption) const override;
    bool FindControlText(unsigned templateId, unsigned controlId, QString& text) const override;
    bool FindString(unsigned id, QString& text) const override;
};
