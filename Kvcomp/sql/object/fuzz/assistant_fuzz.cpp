// Expression assistants made from any text and edited part by part. The
// first byte is a count of edits, then come the edits as operation and
// position bytes, then the assistant's text and, after a line break, a part
// text that the edits may use. Every text an assistant holds after an edit
// must parse again as a select item; nothing may crash or leak.
#include "DulAbstractSyntaxTree.h"
#include "DulAssistant.h"
#include "DulGeneralExpression.h"
#include "DulIfThenElse.h"
#include "DulSqlError.h"
#include "DulSqlParser.h"
#include "DulSubstitution.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The part text of an edit: the input's own, or one of a few of each kind.
CString PartText(const CString& fromInput, BYTE choice)
{
    static const char* const parts[] = {"1", "NULL", "A = 1 OR B IS NULL", "'x''y'", "B || 'z'", "(1 + 2) * 3"};
    const size_t count = sizeof parts / sizeof parts[0];
    return choice % (count + 1) == count ? fromInput : CString(parts[choice % (count + 1)]);
}

void Read(const DulCaseAssistant& assistant, int position)
{
    CString text;
    assistant.GetThen(position, text);
    assistant.GetWhen(position, text);
    assistant.GetElse(text);
    assistant.GetNumberOfWhenThen();
}

void Validate(DulAssistant& assistant)
{
    int index = 0;
    DulCaseAssistant::CaseLocation location = DulCaseAssistant::NoLocation;
    if (auto* values = dynamic_cast<DulSubstitution*>(&assistant)) {
        values->Validate(nullptr, index, location);
        values->IsEmpty();
        values->IsValueEmpty();
        values->IsWhenThenEmpty();
    } else if (auto* searched = dynamic_cast<DulIfThenElse*>(&assistant)) {
        searched->Validate(nullptr, index, location);
        searched->IsEmpty();
    } else if (auto* general = dynamic_cast<DulGeneralExpression*>(&assistant)) {
        general->Validate(nullptr);
    }
}

void Edit(DulAssistant& assistant, BYTE operation, int position, const CString& part)
{
    auto* parts = dynamic_cast<DulCaseAssistant*>(&assistant);
    auto* values = dynamic_cast<DulSubstitution*>(&assistant);
    switch (operation % 7) {
    case 0: if (parts) parts->SetThen(position, part); break;
    case 1: if (parts) parts->SetWhen(position, part); break;
    case 2: if (parts) parts->SetElse(part); break;
    case 3: if (values) values->SetValue(part); break;
    case 4: assistant.SetText(part); break;
    case 5: if (parts) Read(*parts, position); break;
    default: Validate(assistant); break;
    }
}

void CheckParsesAgain(DulAssistant& assistant)
{
    CString text;
    assistant.GetText(text);
    if (text.IsEmpty())
        return;
    DulAbstractSyntaxTree* tree = nullptr;
    DulSqlError error;
    if (DulSqlObject::ParseText(text, text.GetLength(), tree, DulSqlObject::kSelectItemEntry, error) != 0)
        __builtin_trap(); // an assistant holds a text that does not parse
    delete tree;
}

// The factory's assistant, or a CASE assistant of the kind the bytes choose
// so that edits also meet texts that are no CASE of theirs.
std::unique_ptr<DulAssistant> Make(const CString& text, BYTE choice)
{
    std::unique_ptr<DulAssistant> made = DulAssistant::AssistantFactory(text);
    if (made != nullptr && choice % 4 != 0)
        return made;
    if (choice % 2 == 0)
        return std::make_unique<DulSubstitution>(text);
    return std::make_unique<DulIfThenElse>(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DulSqlParser parser;
    static const bool installed = (DulSqlObject::InitializeClassObjects(&parser, nullptr, nullptr), true);
    (void)installed;
    const size_t edits = size == 0 ? 0 : data[0] % 16;
    const size_t start = 1 + 2 * edits;
    if (size < start)
        return 0;
    const std::vector<char> rest(data + start, data + size);
    size_t split = 0;
    while (split < rest.size() && rest[split] != '\n')
        ++split;
    const CString text(rest.data(), int(split));
    const CString part = split < rest.size() ? CString(rest.data() + split + 1, int(rest.size() - split - 1))
                                             : CString();
    std::unique_ptr<DulAssistant> assistant = Make(text, edits > 0 ? data[1] : 0);
    for (size_t k = 0; k < edits; ++k) {
        const BYTE operation = data[1 + 2 * k];
        const BYTE position = data[2 + 2 * k];
        Edit(*assistant, operation, int(position % 8) - 1, PartText(part, position / 8));
        CheckParsesAgain(*assistant);
    }
    return 0;
}
