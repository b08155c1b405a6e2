#pragma once
// The layout of a resource table: what a language resource library, the
// branding library or a program carries by id (texts, menus, dialog captions
// and control texts, bitmaps). Plain data so that a module defines it with
// static initialisers.

struct KvResString {
  unsigned id;
  const char* text;
};

// One menu item. Items are listed in order; an item followed by items one
// level deeper is a popup holding them. A null text is a separator.
struct KvResMenuItem {
  int depth;
  unsigned id;
  const char* text;
};

struct KvResMenu {
  unsigned id;       // 0 when the menu is known only by name
  const char* name;  // null when the menu is known only by id
  const KvResMenuItem* items;
  int count;
};

// The text of one control of a dialog template (label, button, group heading).
struct KvResControlText {
  unsigned id;
  const char* text;
};

// A dialog template's caption and its control texts by control id.
struct KvResDialog {
  unsigned id;
  const char* caption;
  const KvResControlText* controls = nullptr;
  int controlCount = 0;
};

// An image file (PNG) by id, or by name.
struct KvResBitmap {
  unsigned id;  // 0 when the bitmap is known only by name
  const unsigned char* data;
  unsigned size;
  const char* name = nullptr;  // null when the bitmap is known only by id
};

// One source file's share of a module's resources.
struct KvResourcePart {
  const KvResString* strings = nullptr;
  int stringCount = 0;
  const KvResMenu* menus = nullptr;
  int menuCount = 0;
  const KvResDialog* dialogs = nullptr;
  int dialogCount = 0;
  const KvResBitmap* bitmaps = nullptr;
  int bitmapCount = 0;
};

enum : unsigned { KV_RESOURCE_TABLE_ABI = 2 };

struct KvResourceTable {
  unsigned abi;                        // KV_RESOURCE_TABLE_ABI
  const KvResourcePart* const* parts;  // ended by a null entry
};

// The entry point every resource module exports.
#define KV_RESOURCE_TABLE_ENTRY "KvGetResourceTable"
extern "C" {
typedef const KvResourceTable* (*KvGetResourceTableFn)();
}
