#pragma once
// The branding library's own pictures and texts.
class KvResourceModule;

const KvResourceModule* KvOemResources();
