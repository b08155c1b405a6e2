// Result binding, the rowset fetch, SQLGetData and the conversion of one
// Java value into a C type.
#include "connstr.h"
#include "stmtcommon.h"

#include <cstring>

using namespace kvojdbc;

namespace {

const Pair kTextTrunc {"01004", "Destination buffer too small to receive string value"};
const Pair kBinaryTrunc {"01004", "Destination buffer too small to receive binary value"};
const Pair kNoIndicator {"22002", "NULL data retrieved, but no indicator variable available"};
const Pair kNoIndicatorDate {"22022", "NULL data retrieved, but no indicator variable available"};

jint staticInt(Call& c, Target t, Method id, jobject arg, bool* ok)
{
    jint v = c.env->CallStaticIntMethod(c.cls(C_Util), c.m(id), arg);
    *ok = *ok && !c.failed(t);
    return v;
}

// Writes column col of the current row into the application's buffer.
// The value object of column col, or null with a record.
jobject columnValue(Call& c, Target t, jobject values, int col)
{
    auto arr = static_cast<jobjectArray>(values);
    if (!arr || col < 1 || col > c.env->GetArrayLength(arr)) {
        postDiag(&c, t, "07009", 0, "OJDBC", formatMessage("Column %d is not in the result.", {static_cast<long long>(col)}));
        return nullptr;
    }
    jobject v = c.env->GetObjectArrayElement(arr, col - 1);
    if (!v)
        postDiag(&c, t, "HY000", 0, "OJDBC", "The column has no value.");
    return v;
}

// Writes one value object into the application's buffer.
// A part for SQLGetData goes byte for byte, so that parts join into the
// value; a bound column's text, whose rest is lost, is cut between characters.
SQLRETURN convert(Call& c, Target t, jobject v, int cType, char* buf, SQLLEN bufLen, SQLLEN* ind, bool part)
{
    JNIEnv* env = c.env;
    // Every reference made here goes before the next value.
    struct Locals {
        JNIEnv* env;
        std::vector<jobject> refs;
        jobject keep(jobject o) { if (o) refs.push_back(o); return o; }
        ~Locals() { for (jobject o : refs) env->DeleteLocalRef(o); }
    } locals {env, {}};
    jint length = env->GetIntField(v, c.f(F_bytesAvailable));
    bool isNull = length < 0;
    SQLRETURN rc;
    auto fixed = [&](const void* p, SQLLEN size, const Pair* missing = &kNoIndicator) {
        return fixedOut(c, t, p, isNull ? 0 : size, buf, ind, missing);
    };
    auto prefixed = [&](std::string_view data, bool wide) {
        // The first 16-bit word holds the length, the data follows it.
        SQLLEN n = 0;
        char* body = buf && bufLen >= 2 ? buf + 2 : nullptr;
        SQLRETURN r = binaryOut(c, t, data, length, body, bufLen >= 2 ? bufLen - 2 : 0, &n, wide ? &kTextTrunc : &kBinaryTrunc,
                                nullptr, wide);
        if (buf && bufLen >= 2) {
            auto word = static_cast<SQLSMALLINT>(n);
            std::memcpy(buf, &word, 2);
        }
        if (ind)
            *ind = n;
        return r;
    };
    switch (cType) {
    case SQL_C_CHAR: {
        auto s = static_cast<jstring>(locals.keep(env->GetObjectField(v, c.f(F_stringValue))));
        std::string text = c.text(s);
        // Bytes of the first character that an earlier part gave.
        auto skip = static_cast<std::size_t>(std::clamp<jint>(env->GetIntField(v, c.f(F_iValue)), 0, 3));
        std::string_view data = std::string_view(text).substr(std::min(skip, text.size()));
        rc = textOut(c, t, data, length, buf, bufLen, ind, &kTextTrunc, false, &kNoIndicator, !part);
        break;
    }
    case SQL_C_LONG: case SQL_C_SLONG: case SQL_C_ULONG: {
        jint x = env->GetIntField(v, c.f(F_iValue));
        rc = fixed(&x, 4);
        break;
    }
    case SQL_C_SHORT: case SQL_C_SSHORT: case SQL_C_USHORT: {
        auto x = static_cast<std::int16_t>(env->GetIntField(v, c.f(F_iValue)));
        rc = fixed(&x, 2);
        break;
    }
    case SQL_C_UTINYINT: case SQL_C_STINYINT: case SQL_C_TINYINT: {
        auto x = static_cast<std::int8_t>(env->GetIntField(v, c.f(F_iValue)));
        rc = fixed(&x, 1);
        break;
    }
    case SQL_C_UBIGINT: case SQL_C_SBIGINT: {
        jlong x = env->GetLongField(v, c.f(F_lValue));
        rc = fixed(&x, 8);
        break;
    }
    case SQL_C_FLOAT: {
        jfloat x = env->GetFloatField(v, c.f(F_fValue));
        rc = fixed(&x, 4);
        break;
    }
    case SQL_C_DOUBLE: {
        jdouble x = env->GetDoubleField(v, c.f(F_dValue));
        rc = fixed(&x, 8);
        break;
    }
    case SQL_C_BIT: {
        unsigned char x = env->GetBooleanField(v, c.f(F_bValue)) ? 1 : 0;
        rc = fixed(&x, 1);
        break;
    }
    case SQL_C_TYPE_DATE: {
        SQL_DATE_STRUCT d {};
        jobject o = isNull ? nullptr : locals.keep(env->GetObjectField(v, c.f(F_dateValue)));
        if (o) {
            auto parts = static_cast<jintArray>(locals.keep(env->CallStaticObjectMethod(c.cls(C_Util), c.m(M_getDateFromDate), o)));
            if (c.failed(t) || !parts)
                return SQL_ERROR;
            jint p[3] = {};
            env->GetIntArrayRegion(parts, 0, 3, p);
            if (c.failed(t))
                return SQL_ERROR;
            d = {static_cast<SQLSMALLINT>(p[0]), static_cast<SQLUSMALLINT>(p[1]), static_cast<SQLUSMALLINT>(p[2])};
        }
        rc = fixed(&d, o ? 6 : 0, &kNoIndicatorDate);
        break;
    }
    case SQL_C_TYPE_TIME: {
        SQL_TIME_STRUCT d {};
        jobject o = isNull ? nullptr : locals.keep(env->GetObjectField(v, c.f(F_timeValue)));
        bool ok = true;
        if (o)
            d = {static_cast<SQLUSMALLINT>(staticInt(c, t, M_getHoursFromTime, o, &ok)),
                 static_cast<SQLUSMALLINT>(staticInt(c, t, M_getMinutesFromTime, o, &ok)),
                 static_cast<SQLUSMALLINT>(staticInt(c, t, M_getSecondsFromTime, o, &ok))};
        if (!ok)
            return SQL_ERROR;
        rc = fixed(&d, o ? 6 : 0, &kNoIndicatorDate);
        break;
    }
    case SQL_C_TYPE_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT d {};
        jobject o = isNull ? nullptr : locals.keep(env->GetObjectField(v, c.f(F_timeStampValue)));
        bool ok = true;
        if (o) {
            d.year = static_cast<SQLSMALLINT>(staticInt(c, t, M_getYearFromTimestamp, o, &ok));
            d.month = static_cast<SQLUSMALLINT>(staticInt(c, t, M_getMonthFromTimestamp, o, &ok));
            d.day = static_cast<SQLUSMALLINT>(staticInt(c, t, M_getDayFromTimestamp, o, &ok));
            d.hour = static_cast<SQLUSMALLINT>(staticInt(c, t, M_getHourFromTimestamp, o, &ok));
            d.minute = static_cast<SQLUSMALLINT>(staticInt(c, t, M_getMinuteFromTimestamp, o, &ok));
            d.second = static_cast<SQLUSMALLINT>(staticInt(c, t, M_getSecondFromTimestamp, o, &ok));
            d.fraction = static_cast<SQLUINTEGER>(staticInt(c, t, M_getFractionFromTimestamp, o, &ok));
        }
        if (!ok)
            return SQL_ERROR;
        rc = fixed(&d, o ? 16 : 0, &kNoIndicatorDate);
        break;
    }
    case SQL_C_WCHAR: case -9: {
        auto s = static_cast<jstring>(locals.keep(env->GetObjectField(v, c.f(F_stringValue))));
        std::u16string u;
        if (s) {
            u.resize(static_cast<std::size_t>(env->GetStringLength(s)));
            env->GetStringRegion(s, 0, static_cast<jsize>(u.size()), reinterpret_cast<jchar*>(u.data()));
        }
        std::string_view bytes(reinterpret_cast<const char*>(u.data()), u.size() * 2);
        rc = cType == -9 ? prefixed(bytes, true) : binaryOut(c, t, bytes, length, buf, bufLen, ind, &kTextTrunc, &kNoIndicator, true);
        break;
    }
    case SQL_C_BINARY: case -3: {
        auto a = static_cast<jbyteArray>(locals.keep(env->GetObjectField(v, c.f(F_baValue))));
        std::string bytes;
        if (a) {
            bytes.resize(static_cast<std::size_t>(env->GetArrayLength(a)));
            env->GetByteArrayRegion(a, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<jbyte*>(bytes.data()));
        }
        rc = cType == -3 ? prefixed(bytes, false) : binaryOut(c, t, bytes, length, buf, bufLen, ind, &kBinaryTrunc, &kNoIndicator, false);
        break;
    }
    default: {
        std::string text = formatMessage("Attempting to return data of TargetType %d from SQLGetData (NOT IMPLEMENTED)\n",
                                         {static_cast<long long>(cType)});
        trace(text);
        postDiag(&c, t, "HY000", 0, "OJDBC", text);
        rc = SQL_ERROR;
    }
    }
    return rc;
}

// The step between rows of one column under column-wise binding.
SQLLEN elementSize(int cType, SQLLEN bufLen)
{
    switch (cType) {
    case SQL_C_LONG: case SQL_C_SLONG: case SQL_C_ULONG: case SQL_C_FLOAT: return 4;
    case SQL_C_SHORT: case SQL_C_SSHORT: case SQL_C_USHORT: return 2;
    case 6: case SQL_C_DOUBLE: case SQL_C_SBIGINT: case SQL_C_UBIGINT: return 8;
    case SQL_C_TYPE_DATE: case SQL_C_TYPE_TIME: return 6;
    case SQL_C_TYPE_TIMESTAMP: return 16;
    case SQL_C_BIT: case SQL_C_TINYINT: case SQL_C_STINYINT: case SQL_C_UTINYINT: return 1;
    case SQL_C_NUMERIC: return sizeof(SQL_NUMERIC_STRUCT);
    default: return bufLen;
    }
}

struct BoundColumn {
    jshort col;
    jshort cType;
    char* value;
    SQLLEN bufLen;
    SQLLEN* ind;
};

SQLRETURN fetchRows(Call& c, Target t, SQLHSTMT stmt)
{
    jobject peer = peerOf(stmt);
    bool ok = true, each = false;
    auto getInt = [&](Method id) {
        jint v = c.callI(t, peer, id, &each);
        ok = ok && each;
        return v;
    };
    jint bindType = getInt(M_St_getSQLDescBindType);
    jint count = getInt(M_St_boundColCount);
    jint rowset = getInt(M_St_getRowsetSize);
    jint statusPos = getInt(M_St_getSQLAttrRowStatusPtr);
    jint listPos = getInt(M_St_getStmtPtrListOffset);
    jint offsetPos = getInt(M_St_getSQLAttrRowBindOffsetPtr);
    jint fetchedPos = getInt(M_St_getSQLAttrRowsFetchedPtr);
    auto* sp = static_cast<StmtPointers*>(proc().list.GetAt(listPos));
    if (!ok || !sp)
        return SQL_ERROR;
    auto* status = static_cast<SQLUSMALLINT*>(sp->list.GetAt(statusPos));
    auto* offsetVar = static_cast<SQLLEN*>(sp->list.GetAt(offsetPos));
    SQLLEN offset = bindType && offsetVar ? *offsetVar : 0;

    jobjectArray infos = c.env->NewObjectArray(count, c.cls(C_BindInfo), nullptr);
    if (!infos)
        return c.failed(t), SQL_ERROR;
    std::vector<BoundColumn> cache;
    std::vector<jobject> valueObjects;
    jshortArray cols = nullptr, types = nullptr;
    jintArray lens = nullptr;
    SQLRETURN result = SQL_SUCCESS;
    jint r = 1, reached = 0;
    for (; r <= rowset; ++r) {
        jshort rc = c.callS(t, peer, M_St_SQLFetch, infos);
        if (rc == SQL_NO_DATA) {
            if (r == 1)
                result = SQL_NO_DATA;
            break;
        }
        reached = r;
        if (rc == SQL_ERROR) {
            result = joinResults(result, SQL_ERROR);
            if (status)
                status[r - 1] = SQL_ROW_ERROR;
            continue;
        }
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
            result = joinResults(result, SQL_SUCCESS_WITH_INFO);
            continue;
        }
        if (cache.empty() && count > 0) {
            for (jint i = 0; i < count; ++i) {
                jobject b = c.env->GetObjectArrayElement(infos, i);
                if (!b)
                    return SQL_ERROR;
                BoundColumn bc {};
                bool fine = true;
                bc.col = c.callS(t, b, M_Bi_getColNum);
                bc.cType = c.callS(t, b, M_Bi_getODBCTargetType);
                if (bc.cType == SQL_C_DEFAULT)
                    bc.cType = c.callS(t, peer, M_St_getDefaultCTargetType, bc.col);
                bc.value = static_cast<char*>(sp->list.GetAt(c.callI(t, b, M_Bi_getTargetValuePtr, &each)));
                fine = fine && each;
                bc.ind = static_cast<SQLLEN*>(sp->list.GetAt(c.callI(t, b, M_Bi_getIndicatorPtr, &each)));
                fine = fine && each;
                bc.bufLen = c.callI(t, b, M_Bi_getBufferLen, &each);
                if (!fine || !each)
                    return SQL_ERROR;
                c.env->DeleteLocalRef(b);
                cache.push_back(bc);
            }
            cols = c.env->NewShortArray(count);
            types = c.env->NewShortArray(count);
            lens = c.env->NewIntArray(count);
            if (!cols || !types || !lens)
                return c.failed(t), SQL_ERROR;
            for (jint i = 0; i < count; ++i) {
                jint len = static_cast<jint>(cache[i].bufLen);
                c.env->SetShortArrayRegion(cols, i, 1, &cache[i].col);
                c.env->SetShortArrayRegion(types, i, 1, &cache[i].cType);
                c.env->SetIntArrayRegion(lens, i, 1, &len);
            }
        }
        SQLRETURN row = rc;
        if (count > 0) {
            jshort got = c.callS(t, peer, M_St_SQLGetRowData, cols, types, lens);
            if (got == SQL_SUCCESS || got == SQL_SUCCESS_WITH_INFO || got == SQL_NO_DATA) {
                // The statement keeps one value object per column for its whole result.
                if (valueObjects.empty()) {
                    jobject values = c.env->GetObjectField(peer, c.f(F_columnValues));
                    for (const BoundColumn& bc : cache)
                        valueObjects.push_back(columnValue(c, t, values, bc.col));
                    c.env->DeleteLocalRef(values);
                }
                for (std::size_t i = 0; i < cache.size(); ++i) {
                    const BoundColumn& bc = cache[i];
                    SQLLEN step = bindType ? bindType : elementSize(bc.cType, bc.bufLen);
                    SQLLEN indStep = bindType ? bindType : static_cast<SQLLEN>(sizeof(SQLLEN));
                    char* value = bc.value ? bc.value + (r - 1) * step + offset : nullptr;
                    auto* ind = bc.ind ? reinterpret_cast<SQLLEN*>(reinterpret_cast<char*>(bc.ind) + (r - 1) * indStep + offset) : nullptr;
                    row = joinResults(row, valueObjects[i] ? convert(c, t, valueObjects[i], bc.cType, value, bc.bufLen, ind, false) : SQL_ERROR);
                }
            } else {
                row = SQL_ERROR;
            }
        }
        result = joinResults(result, row == SQL_SUCCESS ? SQL_SUCCESS : row == SQL_ERROR ? SQL_ERROR : SQL_SUCCESS_WITH_INFO);
        if (status)
            status[r - 1] = row == SQL_SUCCESS ? SQL_ROW_SUCCESS : row == SQL_ERROR ? SQL_ROW_ERROR : SQL_ROW_SUCCESS_WITH_INFO;
    }
    if (auto* fetched = static_cast<SQLULEN*>(sp->list.GetAt(fetchedPos)))
        *fetched = static_cast<SQLULEN>(reached);
    if (status)
        for (jint i = reached; i < rowset; ++i)
            status[i] = SQL_ROW_NOROW;
    // A rowset with rows in error and rows fetched reports both.
    if (result == SQL_ERROR && reached > 1)
        for (jint i = 0; status && i < reached; ++i)
            if (status[i] == SQL_ROW_SUCCESS || status[i] == SQL_ROW_SUCCESS_WITH_INFO)
                result = SQL_SUCCESS_WITH_INFO;
    return result;
}

} // namespace

KVOJDBC_EXPORT SQLRETURN SQL_API SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER value, SQLLEN bufLen,
                                            SQLLEN* ind)
{
    Call c;
    Target t {SQL_HANDLE_STMT, stmt};
    if (!stmt)
        return SQL_INVALID_HANDLE;
    if (!c.ready())
        return SQL_ERROR;
    StmtPointers* sp = pointersOf(c, stmt);
    if (!sp)
        return SQL_ERROR;
    // A rebound column keeps its slots.
    auto& slots = sp->columns[col];
    int indPos = sp->keep(slots.second, ind);
    int valuePos = sp->keep(slots.first, value);
    return c.callS(t, peerOf(stmt), M_St_SQLBindCol, static_cast<jshort>(col), static_cast<jshort>(cType),
                   static_cast<jint>(value ? valuePos : 0), static_cast<jint>(std::clamp<SQLLEN>(bufLen, INT32_MIN, INT32_MAX)),
                   static_cast<jint>(ind ? indPos : 0));
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLFetch(SQLHSTMT stmt)
{
    Call c;
    Target t {SQL_HANDLE_STMT, stmt};
    if (!stmt)
        return SQL_INVALID_HANDLE;
    if (!c.ready())
        return SQL_ERROR;
    return fetchRows(c, t, stmt);
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT stmt, SQLSMALLINT orientation, SQLLEN offset)
{
    if (orientation == SQL_FETCH_NEXT)
        return SQLFetch(stmt);
    Call c;
    Target t {SQL_HANDLE_STMT, stmt};
    if (!stmt)
        return SQL_INVALID_HANDLE;
    if (!c.ready())
        return SQL_ERROR;
    static const std::map<int, const char*> names = {{SQL_FETCH_FIRST, "SQL_FETCH_FIRST"}, {SQL_FETCH_LAST, "SQL_FETCH_LAST"},
        {SQL_FETCH_PRIOR, "SQL_FETCH_PRIOR"}, {SQL_FETCH_ABSOLUTE, "SQL_FETCH_ABSOLUTE"},
        {SQL_FETCH_RELATIVE, "SQL_FETCH_RELATIVE"}, {SQL_FETCH_BOOKMARK, "SQL_FETCH_BOOKMARK"}};
    auto it = names.find(orientation);
    if (it == names.end()) {
        postDiag(&c, t, "HY106", 0, "OJDBC",
                 formatMessage("Fetch orientation %d is not valid.", {static_cast<long long>(orientation)}));
        return SQL_ERROR;
    }
    trace("Entering SQLFetchScroll with UNIMPLEMENTED OPTIONS\n");
    postDiag(&c, t, "HY000", 0, "OJDBC",
             formatMessage("NOT IMPLEMENTED: SQLFetchScroll: FetchOrientation = %s, FetchOffset = %d",
                           {it->second, static_cast<long long>(offset)}));
    return SQL_ERROR;
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLExtendedFetch(SQLHSTMT stmt, SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rowCount,
                                                  SQLUSMALLINT* rowStatus)
{
    Call c;
    Target t {SQL_HANDLE_STMT, stmt};
    if (!stmt)
        return SQL_INVALID_HANDLE;
    if (!c.ready())
        return SQL_ERROR;
    StmtPointers* sp = pointersOf(c, stmt);
    if (!sp)
        return SQL_ERROR;
    bool ok = true, each = false;
    jint oldFetched = c.callI(t, peerOf(stmt), M_St_getSQLAttrRowsFetchedPtr, &each);
    ok = ok && each;
    jint oldStatus = c.callI(t, peerOf(stmt), M_St_getSQLAttrRowStatusPtr, &each);
    if (!ok || !each)
        return SQL_ERROR;
    // The caller's two addresses hold for this call only.
    int fetchedSlot = rowCount ? sp->list.AddNext(rowCount) : 0;
    int statusSlot = rowStatus ? sp->list.AddNext(rowStatus) : 0;
    SQLRETURN rc = c.callS(t, peerOf(stmt), M_St_SQLSetStmtAttr, static_cast<jint>(SQL_ATTR_ROWS_FETCHED_PTR), fetchedSlot);
    if (rc == SQL_SUCCESS)
        rc = c.callS(t, peerOf(stmt), M_St_SQLSetStmtAttr, static_cast<jint>(SQL_ATTR_ROW_STATUS_PTR), statusSlot);
    if (rc == SQL_SUCCESS) {
        rc = SQLFetchScroll(stmt, static_cast<SQLSMALLINT>(orientation), offset);
    }
    c.callS(t, peerOf(stmt), M_St_SQLSetStmtAttr, static_cast<jint>(SQL_ATTR_ROWS_FETCHED_PTR), oldFetched);
    c.callS(t, peerOf(stmt), M_St_SQLSetStmtAttr, static_cast<jint>(SQL_ATTR_ROW_STATUS_PTR), oldStatus);
    sp->list.RemoveAt(fetchedSlot);
    sp->list.RemoveAt(statusSlot);
    return rc;
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetData(SQLHSTMT stmt, SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER value, SQLLEN bufLen,
                                            SQLLEN* ind)
{
    Call c;
    Target t {SQL_HANDLE_STMT, stmt};
    if (!stmt)
        return SQL_INVALID_HANDLE;
    if (!c.ready())
        return SQL_ERROR;
    jobject peer = peerOf(stmt);
    if (cType == SQL_C_DEFAULT)
        cType = c.callS(t, peer, M_St_getDefaultCTargetType, static_cast<jshort>(col));
    jshort rc = c.callS(t, peer, M_St_SQLGetData, static_cast<jshort>(col), static_cast<jshort>(cType),
                        static_cast<jint>(std::clamp<SQLLEN>(bufLen, INT32_MIN, INT32_MAX)));
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        return rc;
    jobject values = c.env->GetObjectField(peer, c.f(F_columnValues));
    jobject v = columnValue(c, t, values, col);
    return v ? convert(c, t, v, cType, static_cast<char*>(value), bufLen, ind, true) : SQL_ERROR;
}
