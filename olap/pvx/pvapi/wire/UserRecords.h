// Users, groups and password records read from their replies' fields: each
// count checked against the fields present, texts cut to their slots,
// numbers checked against their field's width.
#pragma once

#include "ReplyBody.h"
#include "pvapi32.h"

#include <string>
#include <vector>

namespace pvapi {

using NameNumbers = std::vector<PVAPI_NAMENUMBER_T>;

// "AB": a count, its pairs (name, number), then again for the groups.
// 0; 10006 for a count that is no count or claims more pairs than there
// are, fields left over, or no number where one belongs; 10002 for a
// number too wide.
int ReadUsersAndGroups(const ReplyFields& fields, NameNumbers& users, NameNumbers& groups);
// "LU": the kind and the count, then the pairs; the same results.
int ReadMembers(const ReplyFields& fields, NameNumbers& members);
// "VS": record number, user id, password, database, two numbers.
int ReadValidation(const ReplyFields& fields, PVAPI_PASSRECORD_T& record);
// "PR": user id, password, two numbers (number and database the caller's).
int ReadPassword(const ReplyFields& fields, PVAPI_PASSRECORD_T& record);

// "UD": a count and (name, number) pairs, then a count and groups of five
// (database, user id, password, two numbers) as password records.
int ReadUserDatabases(const ReplyFields& fields, NameNumbers& names, std::vector<PVAPI_PASSRECORD_T>& records);
// "GU": user id, three members and the object (a binary item; empty: none);
// the number is the caller's.
int ReadUserData(const ReplyFields& fields, int32_t number, PVAPI_USER_T& user);

// A single number of `bytes` bytes, the reply's only field.
int ReadSingleNumber(const ReplyFields& fields, int bytes, long long& value);

} // namespace pvapi
