// Writes the dbq mask fuzzer's seeds: an edit code and decimals, then a
// mask and a number text at the first zero. The masks are those the mask
// exports make from edit codes and from edit words of query definitions;
// the edit words themselves are seeds too, as the fuzzer reads its text
// both as a mask and as an edit word.
#include "DbqLocale.h"
#include "KvSeedWriter.h"
#include "dbq.h"

#include <string>

namespace {

void WriteSeed(const std::string& folder, const std::string& name, char code, int decimals, const std::string& mask,
               const std::string& number)
{
    kvseeds::Write(folder, name, std::string{code, char(decimals)} + mask + '\0' + number);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    dbq::LoadLocale();
    char mask[DBQ_MASK_MAX];
    for (char code : {'J', '1', 'Z'}) {
        DbqEditCodeToMask(static_cast<unsigned char>(code), 9, 2, mask);
        WriteSeed(folder, std::string("code_") + code, code, 2, mask, "-1234567.89");
    }
    const struct {
        const char* name;
        const char* word;
        int decimals;
        const char* number;
    } words[] = {
        {"word_minus", "   ,   .  -", 2, "-12345.67"},
        {"word_credit", "$   0.  CR", 2, "-7.5"},
        {"word_asterisks", "*  0.  ", 2, "0"},
    };
    for (const auto& w : words) {
        WriteSeed(folder, w.name, 'J', w.decimals, w.word, w.number);
        DbqEditWordToMask(w.word, w.decimals, mask);
        WriteSeed(folder, std::string(w.name) + "_mask", '1', w.decimals, mask, w.number);
    }
    return 0;
}
