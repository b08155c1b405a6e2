// The packed blocks of a query document, byte for byte as the query program
// reads them through its handles; every size is checked here.
#pragma once

#include <cstdint>

using DbqHandle = std::uint32_t;

#pragma pack(push, 1)

// Packing leaves no gaps, so members can lie at unaligned addresses; here a 32-bit one starts at
// 118, after 85 and 33 bytes of text. Copy members out instead of keeping pointers or references
// to them.
struct __attribute__((packed)) DbqSettings1 {
    char a[85];
    char b[33];
    std::int32_t c;
    std::int16_t d;
    std::int32_t e;
    std::int16_t f;
    char g[85];
    char h[33];
    std::int32_t i;
    std::int16_t j;
    std::int32_t k;
    std::int16_t l;
    double m[4];
    std::int16_t n;
};

struct __attribute__((packed)) DbqSettings2 {
    std::int16_t p[4];
    char q[256];
    char r[129];
    std::int16_t s[4];
    char unused[127];
    std::int16_t t;
};

// Three pairs of a count and the handle of the array it counts.
struct __attribute__((packed)) DbqDisplaySet {
    std::int32_t columnCount;
    DbqHandle columns;
    std::int32_t itemCount;
    DbqHandle items;
    std::int32_t textSetCount;
    DbqHandle textSets;
};

// The two settings blocks and the display set are embedded, while tables, queries, prompts and the
// sort list hang on handles. A new member in an embedded block therefore also moves the document's
// later offsets.
struct __attribute__((packed)) DbqDocument {
    char systemName[11];
    char directory[129];
    char fileName[13];
    char text2[181];
    char text3[31];
    char text4[92];
    std::int16_t dialect;
    std::int16_t modified;
    std::int16_t reserved;
    std::int16_t value6;
    DbqSettings1 settings1;
    DbqSettings2 settings2;
    DbqHandle attachment1;
    DbqHandle attachment2;
    DbqDisplaySet display;
    std::int16_t promptCount;
    DbqHandle prompts;
    std::int16_t tableCount;
    DbqHandle tables;
    // Index into the queries block; DbqGetItemCount puts it in place of a query argument of -4.
    std::int16_t currentQuery;
    std::int16_t queryCount;
    DbqHandle queries;
    // One sort list serves the whole document, unlike the four lists each query has.
    DbqHandle sortList;
};

struct __attribute__((packed)) DbqQuery {
    std::int16_t unionType;
    std::int16_t distinct;
    std::int16_t joinType;
    std::int16_t groupFlag;
    // Indexed by list kind minus 1, so the where list, kind 3, is lists[2].
    DbqHandle lists[4];
};

struct __attribute__((packed)) DbqItem {
    // Counts bytes, terminators included: the strings A and B with the closing empty one make 5.
    std::int32_t length;
    DbqHandle text;
    std::int16_t type;
};

// The items follow this header directly, the first at byte 12.
struct __attribute__((packed)) DbqItemListHeader {
    std::int16_t kind;
    std::int16_t query;
    std::int16_t promptCount;
    DbqHandle prompts;
    std::int16_t itemCount;
};

struct __attribute__((packed)) DbqPrompt {
    // The first five members form the key that orders a list's prompts and tells them apart.
    std::int16_t query;
    std::int16_t kind;
    std::int16_t item;
    std::int16_t part;
    std::int16_t partIndex;
    std::int16_t operatorClass;
    char text[128];
    std::int16_t typeIndex;
    std::int16_t length;
    std::int16_t decimals;
    std::int16_t number4;
    char text2[129];
    std::int16_t number5;
    std::int16_t number6;
    std::int16_t number7;
    std::int16_t number8;
    char reserved[2];
    std::int16_t number9;
    char text3[129];
    char text4[129];
    char text5[65];
    char text6[65];
    // FreePromptValues frees these blocks with their prompt. A plain structure copy shares them
    // until CopyPromptValues replaces the handles; 0 means no value.
    DbqHandle values[4];
    std::int16_t number10;
    char text7[11];
    char text8[126];
    std::int16_t number11;
    std::uint8_t last;
};

struct __attribute__((packed)) DbqTable {
    char name[37];
    char alias[43];
    char description[51];
    std::int16_t columnCount;
    DbqHandle columns;
};

struct __attribute__((packed)) DbqColumn {
    char name[11];
    char text[51];
    char typeName[21];
    std::int16_t length;
    std::int16_t decimals;
    std::int16_t typeCode;
    char text2[3];
    char text3[65];
    char text4[21];
    char text5[21];
    char text6[21];
    char text7[41];
    char text8[41];
    char text9[41];
    std::int16_t number1;
    std::int16_t number2;
    std::int16_t number3;
    char text10[11];
    std::int16_t number4;
    // Fills the column up to 512 bytes; the members before it take 362.
    char unused[150];
};

struct __attribute__((packed)) DbqDisplayColumn {
    std::int32_t number1;
    char heading[3][21];
    std::int16_t number2;
    std::int16_t number3;
    char text4[173];
    std::int16_t number4;
    std::int16_t number5;
    std::int16_t number6;
    std::int32_t number7;
    float width;
    std::int32_t number8;
};

struct __attribute__((packed)) DbqDisplayItem {
    std::int32_t inUse;
    char text[33];
    std::int32_t number1;
    std::int16_t number2;
    std::int32_t number3;
};

struct __attribute__((packed)) DbqDisplayTextLine {
    char text[81];
    std::int16_t number;
};

struct __attribute__((packed)) DbqDisplayTextSet {
    std::int16_t inUse;
    DbqDisplayTextLine lines[5];
    std::int16_t final;
};

#pragma pack(pop)

// The sizes reveal a member added, dropped or resized, but not two swapped members of equal size.
static_assert(sizeof(DbqSettings1) == 294);
static_assert(sizeof(DbqSettings2) == 530);
static_assert(sizeof(DbqDisplaySet) == 24);
static_assert(sizeof(DbqDocument) == 1345);
static_assert(sizeof(DbqQuery) == 24);
static_assert(sizeof(DbqItem) == 10);
static_assert(sizeof(DbqItemListHeader) == 12);
static_assert(sizeof(DbqPrompt) == 835);
static_assert(sizeof(DbqTable) == 137);
static_assert(sizeof(DbqColumn) == 512);
static_assert(sizeof(DbqDisplayColumn) == 262);
static_assert(sizeof(DbqDisplayItem) == 47);
static_assert(sizeof(DbqDisplayTextSet) == 419);
