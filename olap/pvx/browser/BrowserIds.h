// Ids of the browser's texts in the query program's string table and of the
// item images (bitmaps of the same table).
#pragma once

namespace kvpvx {

// The values are keys into the string table, so a changed number loads another text.
constexpr unsigned kTextServersRoot = 17031;
constexpr unsigned kTextName = 17032;
constexpr unsigned kTextType = 17033;
constexpr unsigned kTextModified = 17034;
constexpr unsigned kTextServerKind = 17035;
constexpr unsigned kTextInitializing = 17036;
constexpr unsigned kTextDataModel = 17037;
constexpr unsigned kTextLookup = 17038;
constexpr unsigned kTextPath = 17052;
constexpr unsigned kTextObjectType = 17053;
// SaveFile shows this after login but before any data is sent.
constexpr unsigned kTextNoSaveRight = 17056;
constexpr unsigned kTextNoDeleteRight = 17057;
constexpr unsigned kTextNoFolderRight = 17058;
constexpr unsigned kTextFolderKind = 17059;
constexpr unsigned kTextFileKind = 17060;
// Holds the placeholder %1, which KnownServer replaces with the server's name.
constexpr unsigned kTextUnknownServer = 17064;

constexpr unsigned kImageServer = 16967;
// Chosen by the entry's folder flag, never by its extension.
constexpr unsigned kImageFolder = 16968;
constexpr unsigned kImageQuery = 16969;
constexpr unsigned kImageLoading = 16970;
// The fallback of GetFileImage for a missing or unlisted extension.
constexpr unsigned kImageFile = 16971;
constexpr unsigned kImageReport = 16972;
constexpr unsigned kImagePdf = 16973;
constexpr unsigned kImageSheet = 16974;
// For .slp files, as kImageModel is for .sdm files.
constexpr unsigned kImageLookup = 16977;
constexpr unsigned kImageServersRoot = 16979;
constexpr unsigned kImageModel = 16987;

} // namespace kvpvx
