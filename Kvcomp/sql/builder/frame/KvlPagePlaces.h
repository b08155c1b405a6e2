// The steps the builder's template pages share: their controls placed where
// the template puts them, in dialog units of the page's font, and the page's
// controls and lists silenced before they go with it.
#pragma once

#include <initializer_list>

class KvlPropertyPage;
class QAbstractItemView;

// A control's place in the page's template, in dialog units.
struct KvlTemplatePlace {
    int id, x, y, width, height;
};

// Places each control; the page is at least the templates' 350 by 215 units.
void KvlPlaceControls(KvlPropertyPage& page, std::initializer_list<KvlTemplatePlace> places);

// The controls go after the page: none may reach it on its way out, nor may
// the lists' selections as their rows go.
void KvlSilenceControls(KvlPropertyPage& page, std::initializer_list<QAbstractItemView*> lists);
