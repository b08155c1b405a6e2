// The field rules of delimited text, byte by byte, shared by the pass that
// counts the columns and the pass that reads them, so that both find the
// same fields on every line.
#pragma once

#include <string>

class DulDelimitedFields {
public:
    enum Event { Continue, FieldEnd, LineEnd, Stop };

    explicit DulDelimitedFields(char delimiter) : fDelimiter(delimiter) {}

    // Takes one byte: FieldEnd at a delimiter and LineEnd at a LF outside
    // quotes, Stop at a Ctrl-Z outside quotes. The caller clears the field.
    Event Take(char c)
    {
        if (fInQuotes) {
            if (c == '"')
                fInQuotes = false;
            else
                fText += c;
            return Continue;
        }
        return TakeUnquoted(c);
    }

    const std::string& Text() const { return fText; }
    bool InQuotes() const { return fInQuotes; }
    // Anything met in this field, a quote included.
    bool Started() const { return fQuoted || !fText.empty(); }
    void Clear()
    {
        fText.clear();
        fQuoted = false;
    }

private:
    Event TakeUnquoted(char c)
    {
        switch (c) {
        case '"':
            Quote();
            return Continue;
        case '\n':
            return LineEnd;
        case '\r':
            return Continue;
        case 26:
            return Stop;
        default:
            if (c == fDelimiter)
                return FieldEnd;
            fText += c;
            return Continue;
        }
    }

    // A quote opens an empty field; right after a quoted part it is a
    // doubled quote (one quote of text, quoting resumes); elsewhere text.
    void Quote()
    {
        if (fQuoted) {
            fText += '"';
            fInQuotes = true;
        } else if (fText.empty()) {
            fQuoted = true;
            fInQuotes = true;
        } else {
            fText += '"';
        }
    }

    char fDelimiter;
    std::string fText;
    bool fInQuotes = false;
    bool fQuoted = false;
};
