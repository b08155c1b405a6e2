// KVSQLVIEWS, the suite's catalog of the data views users saved: who made
// and last changed each view and when. A row is deleted only by its creator
// or a profile with *ALLOBJ or *SECADM; any other delete is refused (SQL0551).
#pragma once

namespace kvhost {

// The table and its delete rule, for the product library.
extern const char kDataViewTable[];
// What a refused delete says, as the host's SQL errors read it.
extern const char kDataViewDeleteRefused[];

} // namespace kvhost
