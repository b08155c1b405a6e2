// Writes the seeds of the mask fuzzer into the folder it is given: archives
// of column formats and masks as the library writes them, and mask texts.
#include "DulEditMaskCharacter.h"
#include "DulEditMaskDate.h"
#include "DulEditMaskManager.h"
#include "DulEditMaskNumeric.h"
#include "DulFormatInfo.h"

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Puts the pick byte in front of the archive, because the mask fuzzer reads its first byte as the
// choice of loader and hands only the rest to the archive.
void Save(const std::string& path, unsigned char pick, CMemFile& file)
{
    std::vector<char> bytes(file.GetLength());
    // Storing left the position at the end, so reading without this would get no bytes.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    std::ofstream out(path, std::ios::binary);
    out.put(static_cast<char>(pick));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void SaveFormat(const std::string& folder, const char* name, const char* mask)
{
    DulFormatInfo format;
    // An empty mask skips the call, so the format is stored with the mask it was constructed with.
    if (*mask)
        format.SetEditMask(mask);
    format.SetHeadingText("Heading\r\ntext");
    CMemFile file;
    {
        // The inner block ends the archive's life before Save runs: its destructor flushes
        // buffered bytes into the file, which would otherwise be read incomplete.
        CArchive ar(&file, CArchive::store);
        format.Serialize(ar);
    }
    // 200 is the lowest pick that the fuzzer loads as a column format; from 228 it expects a mask
    // object.
    Save(folder + "/" + name, 200, file);
}

// Takes ownership of the mask and deletes it once written, so callers pass a fresh object from
// new.
void SaveMask(const std::string& folder, const char* name, DulEditMask* mask)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Storing through the pointer records the class along with the data, which lets the
        // fuzzer's load create the right kind of mask.
        ar << mask;
    }
    Save(folder + "/" + name, 228, file);
    delete mask;
}

void SaveText(const std::string& folder, const char* name, unsigned char pick, const std::string& text)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.put(static_cast<char>(pick));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::string folder = argv[argc - 1];
    DulEditMaskManager manager;
    SaveFormat(folder, "format_plain", "");
    SaveFormat(folder, "format_numeric", "$#,##0.00_);($#,##0.00)");
    SaveFormat(folder, "format_date", "yyyy-MM-dd");
    SaveMask(folder, "mask_numeric", new DulEditMaskNumeric("0.00E+00;(0.00E+00);\"zero\"", TRUE));
    SaveMask(folder, "mask_time", new DulEditMaskTime("h:mm AM/PM", TRUE));
    SaveMask(folder, "mask_timestamp", new DulEditMaskTimeStamp("yyyy\\-MM\\-dd hh\\:mm\\:ss.nnn", TRUE));
    SaveMask(folder, "mask_character", new DulEditMaskCharacter("*-@", TRUE));
    // The zero byte is appended as a character, since a literal would be cut there; it separates
    // the mask from the text to parse back.
    SaveText(folder, "text_numeric", 0x41, std::string("#,##0.00%") + '\0' + "(1,234.50)");
    SaveText(folder, "text_date", 0x43, std::string("ggge\"x\"M-d") + '\0' + "1/2/45");
    SaveText(folder, "text_time", 0x04, std::string("hh:mm:ss AM/PM") + '\0' + "2:30 PM");
    // With no zero byte, the fuzzer takes everything as the mask and parses an empty text; 2 % 6
    // selects its default, a character mask.
    SaveText(folder, "text_word", 0x02, std::string("$  ,  0.  CR"));
    return 0;
}
