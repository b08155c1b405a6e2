package com.kestrovacorp.ojdbc;

import java.math.BigDecimal;
import java.math.BigInteger;
import java.nio.charset.StandardCharsets;
import java.sql.DatabaseMetaData;
import java.sql.Date;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.ResultSetMetaData;
import java.sql.SQLException;
import java.sql.Time;
import java.sql.Timestamp;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.LocalTime;
import java.util.Arrays;
import java.util.HashSet;
import java.util.Set;
import java.util.TreeMap;

/** The peer of one ODBC statement over a JDBC prepared statement or a catalog result. */
public class OJStatement {
    private record Param(short io, short cType, short sqlType, int size, short digits, int valuePos, int bufLen, int indPos) {}

    private final OJConnection owner;
    private final Diagnostics diags = new Diagnostics();
    private final TreeMap<Short, BindInfo> bound = new TreeMap<>();
    private final TreeMap<Integer, Param> params = new TreeMap<>();

    /** The values of the current row that the native side reads. */
    public ColumnValue[] columnValues = new ColumnValue[0];

    private PreparedStatement ps;
    private ResultSet rs;
    private ResultSetMetaData md;
    private final Set<Integer> typeColumns = new HashSet<>();
    private int typeFilter;
    private int updateCount = -1;
    private boolean onRow;
    private Object lastFetchArray;

    private int listOffset;
    private int rowStatusPos, rowsFetchedPos;
    private int rowArraySize = 1, rowBindType, queryTimeout, maxRows, maxLength, cursorType, concurrency = 1;
    private String cursorName;

    // Where SQLGetData stands in the value of one column.
    private int partColumn;
    private Object partValue;
    private int partOffset;
    private boolean partDone;

    OJStatement(OJConnection owner) { this.owner = owner; }

    public void buildDiagRec(String state, int nativeError, String text) { diags.add(state, nativeError, text); }

    /** The first record of a call that did not reach Java before: the old records go. */
    public void freshDiagRec(String state, int nativeError, String text) {
        diags.clear();
        diags.add(state, nativeError, text);
    }

    public short SQLGetDiagRec(short rec, String[] state, int[] nativeError, String[] text) {
        return diags.read(rec, state, nativeError, text);
    }

    public short SQLError(String[] state, int[] nativeError, String[] text) { return diags.take(state, nativeError, text); }

    public short setStmtPtrListOffset(int offset) { listOffset = offset; return 0; }
    public int getStmtPtrListOffset() { return listOffset; }
    public int getSQLAttrRowStatusPtr() { return rowStatusPos; }
    public int getSQLAttrRowsFetchedPtr() { return rowsFetchedPos; }
    public int getSQLAttrRowBindOffsetPtr() { return 0; }
    public int getRowsetSize() { return rowArraySize; }
    public int getSQLDescBindType() { return rowBindType; }
    public int boundColCount() { return bound.size(); }

    // ---- preparing and executing ----

    private void closeResult() {
        try { if (rs != null) rs.close(); } catch (SQLException ignored) { }
        rs = null;
        md = null;
        onRow = false;
        typeColumns.clear();
        typeFilter = 0;
        partColumn = 0;
        partValue = null;
    }

    private void closeAll() {
        closeResult();
        try { if (ps != null) ps.close(); } catch (SQLException ignored) { }
        ps = null;
        updateCount = -1;
    }

    private void setResult(ResultSet r) throws SQLException {
        rs = r;
        md = r.getMetaData();
        columns(md.getColumnCount());
    }

    private void columns(int n) {
        columnValues = new ColumnValue[n];
        for (int i = 0; i < n; i++) columnValues[i] = new ColumnValue();
    }

    private java.sql.Connection conn() throws SQLException {
        if (owner.conn == null) throw new SQLException("Connection not open", "08003");
        return owner.conn;
    }

    public short SQLPrepare(String sql) {
        diags.clear();
        closeAll();
        try {
            ps = conn().prepareStatement(sql);
            if (queryTimeout > 0) ps.setQueryTimeout(queryTimeout);
            if (maxRows > 0) ps.setMaxRows(maxRows);
            if (cursorName != null) ps.setCursorName(cursorName);
            // A statement without result columns may have a description that
            // throws when asked for its count (SQLite JDBC): it has none.
            ResultSetMetaData m = null;
            int count = 0;
            try {
                m = ps.getMetaData();
                count = m != null ? m.getColumnCount() : 0;
            } catch (SQLException ignored) {
                m = null;
            }
            md = m;
            columns(count);
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    public short SQLExecute() {
        diags.clear();
        if (ps == null) { diags.add("HY010", 0, "No statement prepared"); return -1; }
        closeResult();
        try {
            if (ps.execute()) {
                setResult(ps.getResultSet());
                updateCount = -1;
            } else {
                updateCount = ps.getUpdateCount();
            }
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    public short SQLMoreResults() {
        diags.clear();
        if (ps == null) return 100;
        try {
            closeResult();
            if (ps.getMoreResults()) { setResult(ps.getResultSet()); return 0; }
            updateCount = ps.getUpdateCount();
            return updateCount >= 0 ? (short) 0 : (short) 100;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    public short SQLRowCount(int[] count) {
        diags.clear();
        count[0] = updateCount;
        return 0;
    }

    public short SQLFreeStmt(short option) {
        diags.clear();
        switch (option) {
            case 0: closeResult(); break;
            case 1: closeAll(); bound.clear(); params.clear(); break;
            case 2: bound.clear(); break;
            case 3: params.clear(); break;
            default: break;
        }
        return 0;
    }

    public short SQLSetCursorName(String name) {
        diags.clear();
        cursorName = name;
        try {
            if (ps != null) ps.setCursorName(name);
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    // ---- attributes ----

    public short SQLSetStmtAttr(int attribute, int value) {
        diags.clear();
        try {
            switch (attribute) {
                case 0: queryTimeout = value; if (ps != null) ps.setQueryTimeout(value); break;
                case 1: maxRows = value; if (ps != null) ps.setMaxRows(value); break;
                case 3: maxLength = value; break;
                case 5: rowBindType = value; break;
                case 6: cursorType = value; break;
                case 7: concurrency = value; break;
                case 9: case 27:
                    if (value < 1) { diags.add("HY024", 0, "Invalid rowset size " + value); return -1; }
                    rowArraySize = value;
                    break;
                case 25: rowStatusPos = value; break;
                case 26: rowsFetchedPos = value; break;
                default: diags.add("HY092", 0, "Statement attribute " + attribute + " is not served"); return -1;
            }
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    /** Kinds: 1 an Integer value, 3 a position in the statement's address list. */
    public short SQLGetStmtAttr(int attribute, Object[] value, int[] kind) {
        diags.clear();
        int v;
        switch (attribute) {
            case 0: v = queryTimeout; break;
            case 1: v = maxRows; break;
            case 3: v = maxLength; break;
            case 5: v = rowBindType; break;
            case 6: v = cursorType; break;
            case 7: v = concurrency; break;
            case 9: case 27: v = rowArraySize; break;
            case 25: value[0] = rowStatusPos; kind[0] = 3; return 0;
            case 26: value[0] = rowsFetchedPos; kind[0] = 3; return 0;
            default:
                kind[0] = -1;
                diags.add("HY092", 0, "Statement attribute " + attribute + " is not served");
                return -1;
        }
        value[0] = v;
        kind[0] = 1;
        return 0;
    }

    // ---- parameters ----

    public short SQLBindParameter(short number, short io, short cType, short sqlType, int size, short digits,
                                  int valuePos, int bufLen, int indPos) {
        diags.clear();
        if (number < 1) { diags.add("07009", 0, "Invalid parameter number " + number); return -1; }
        params.put((int) number, new Param(io, cType, sqlType, size, digits, valuePos, bufLen, indPos));
        return 0;
    }

    public int getPreparedStmtParamCount() {
        if (ps == null) return 0;
        try {
            return ps.getParameterMetaData().getParameterCount();
        } catch (Throwable t) {
            return params.isEmpty() ? 0 : params.lastKey();
        }
    }

    public short getPreparedStmtParamBindInfo(int number, short[] cType, int[] valuePos, int[] bufLen, int[] lenPos, int[] indPos) {
        Param p = params.get(number);
        if (p == null) { diags.add("07002", 0, "Parameter " + number + " is not bound"); return -1; }
        cType[0] = p.cType();
        valuePos[0] = p.valuePos();
        bufLen[0] = p.bufLen();
        lenPos[0] = p.indPos();
        indPos[0] = p.indPos();
        return 0;
    }

    private interface Setter { void set() throws SQLException; }

    private short send(int number, int length, Setter s) {
        try {
            if (length == -1) {
                Param p = params.get(number);
                ps.setNull(number, p != null ? Types.toJdbc(p.sqlType()) : java.sql.Types.VARCHAR);
            } else {
                s.set();
            }
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    public short setPreparedStmtParam(int n, String v, int len) { return send(n, len, () -> ps.setString(n, v)); }
    public short setPreparedStmtParam(int n, int v, boolean unsigned, int len) {
        return send(n, len, () -> { if (unsigned) ps.setLong(n, v & 0xFFFFFFFFL); else ps.setInt(n, v); });
    }
    public short setPreparedStmtParam(int n, short v, boolean unsigned, int len) {
        return send(n, len, () -> ps.setInt(n, unsigned ? v & 0xFFFF : v));
    }
    public short setPreparedStmtParam(int n, double v, int len) { return send(n, len, () -> ps.setDouble(n, v)); }
    public short setPreparedStmtParam(int n, float v, int len) { return send(n, len, () -> ps.setFloat(n, v)); }
    public short setPreparedStmtParam(int n, boolean v, int len) { return send(n, len, () -> ps.setBoolean(n, v)); }
    public short setPreparedStmtParam(int n, byte v, boolean unsigned, int len) {
        return send(n, len, () -> ps.setShort(n, (short) (unsigned ? v & 0xFF : v)));
    }
    public short setPreparedStmtParam(int n, long v, boolean unsigned, int len) {
        return send(n, len, () -> {
            if (unsigned && v < 0) ps.setBigDecimal(n, new BigDecimal(Long.toUnsignedString(v)));
            else ps.setLong(n, v);
        });
    }
    public short setPreparedStmtParam(int n, byte[] v, int len) { return send(n, len, () -> ps.setBytes(n, v)); }
    public short setPreparedStmtParamDate(int n, short y, short m, short d, int len) {
        return send(n, len, () -> ps.setDate(n, Date.valueOf(LocalDate.of(y, m, d))));
    }
    public short setPreparedStmtParamTime(int n, short h, short m, short s, int len) {
        return send(n, len, () -> ps.setTime(n, Time.valueOf(LocalTime.of(h, m, s))));
    }
    public short setPreparedStmtParam(int n, short y, short mo, short d, short h, short mi, short s, int fraction, int len) {
        return send(n, len, () -> ps.setTimestamp(n, Timestamp.valueOf(LocalDateTime.of(y, mo, d, h, mi, s, fraction))));
    }
    public short setPreparedStmtParam(int n, byte precision, byte scale, byte sign, byte[] value, int len) {
        return send(n, len, () -> {
            byte[] be = new byte[value.length + 1];
            for (int i = 0; i < value.length; i++) be[be.length - 1 - i] = value[i];
            BigInteger unscaled = new BigInteger(be);
            if (sign == 0) unscaled = unscaled.negate();
            ps.setBigDecimal(n, new BigDecimal(unscaled, scale));
        });
    }

    // ---- result description ----

    public short SQLNumResultCols(short[] count) {
        diags.clear();
        try {
            count[0] = (short) (md != null ? md.getColumnCount() : 0);
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    private boolean badColumn(int col) throws SQLException {
        if (md == null || col < 1 || col > md.getColumnCount()) {
            diags.add("07009", 0, "Invalid descriptor index " + col);
            return true;
        }
        return false;
    }

    private int size(int col) throws SQLException {
        int p = md.getPrecision(col);
        return p > 0 ? p : md.getColumnDisplaySize(col);
    }

    public short SQLDescribeCol(short col, String[] name, short[] type, int[] size, short[] digits, short[] nullable) {
        diags.clear();
        try {
            if (badColumn(col)) return -1;
            name[0] = md.getColumnLabel(col);
            type[0] = (short) Types.toOdbc(md.getColumnType(col));
            size[0] = size(col);
            digits[0] = (short) Math.max(md.getScale(col), 0);
            nullable[0] = (short) md.isNullable(col);
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    public short SQLColAttribute(short col, short field, int bufLen, String[] text, int[] length, int[] number) {
        diags.clear();
        try {
            if (field == 0 || field == 1001) { number[0] = md != null ? md.getColumnCount() : 0; return 0; }
            if (badColumn(col)) return -1;
            String s = null;
            int n = 0;
            switch (field) {
                case 1: case 1011: case 18: case 22: s = md.getColumnLabel(col); break;
                case 14: s = md.getColumnTypeName(col); break;
                case 15: case 23: s = md.getTableName(col); break;
                case 16: s = md.getSchemaName(col); break;
                case 17: s = md.getCatalogName(col); break;
                case 2: case 1002: n = Types.toOdbc(md.getColumnType(col)); break;
                case 3: case 4: case 1003: case 1005: case 1013: n = size(col); break;
                case 5: case 1006: n = Math.max(md.getScale(col), 0); break;
                case 6: n = md.getColumnDisplaySize(col); break;
                case 7: case 1008: n = md.isNullable(col); break;
                case 8: n = md.isSigned(col) ? 0 : 1; break;
                case 9: n = md.isCurrency(col) ? 1 : 0; break;
                case 10: n = md.isReadOnly(col) ? 0 : 1; break;
                case 11: n = md.isAutoIncrement(col) ? 1 : 0; break;
                case 12: n = md.isCaseSensitive(col) ? 1 : 0; break;
                case 13: n = md.isSearchable(col) ? 3 : 0; break;
                case 32: n = 10; break;
                default: diags.add("HY091", 0, "Column attribute " + field + " is not served"); return -1;
            }
            if (s != null) {
                text[0] = s;
                length[0] = s.getBytes(StandardCharsets.UTF_8).length;
            } else {
                number[0] = n;
            }
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    public short getDefaultCTargetType(short col) {
        try {
            if (md == null || col < 1 || col > md.getColumnCount()) return 1;
            return Types.defaultC(Types.toOdbc(md.getColumnType(col)));
        } catch (Throwable t) {
            return 1;
        }
    }

    // ---- catalog ----

    private static String any(String s) { return s == null || s.isEmpty() ? null : s; }

    private interface Query { ResultSet run(DatabaseMetaData m) throws SQLException; }

    private short catalog(Query q, int... jdbcTypeColumns) {
        diags.clear();
        closeAll();
        try {
            setResult(q.run(conn().getMetaData()));
            for (int c : jdbcTypeColumns) typeColumns.add(c);
            return 0;
        } catch (Throwable t) {
            columns(0);
            return diags.fail(t);
        }
    }

    public short SQLTables(String cat, String schem, String table, String types) {
        String[] t = null;
        if (types != null && !types.isBlank() && !types.trim().equals("%")) {
            t = Arrays.stream(types.split(",")).map(x -> x.trim().replace("'", "")).toArray(String[]::new);
        }
        String[] kinds = t;
        return catalog(m -> m.getTables(any(cat), any(schem), table == null || table.isEmpty() ? "%" : table, kinds));
    }

    public short SQLColumns(String cat, String schem, String table, String column) {
        return catalog(m -> m.getColumns(any(cat), any(schem), table == null || table.isEmpty() ? "%" : table,
                                         column == null || column.isEmpty() ? "%" : column), 5, 14);
    }

    public short SQLPrimaryKeys(String cat, String schem, String table) {
        return catalog(m -> m.getPrimaryKeys(any(cat), any(schem), table));
    }

    public short SQLStatistics(String cat, String schem, String table, short unique) {
        return catalog(m -> m.getIndexInfo(any(cat), any(schem), table, unique == 0, true));
    }

    public short SQLSpecialColumns(String cat, String schem, String table) {
        return catalog(m -> m.getVersionColumns(any(cat), any(schem), table), 3);
    }

    public short SQLSpecialColumns(String cat, String schem, String table, int scope, short nullable) {
        return catalog(m -> m.getBestRowIdentifier(any(cat), any(schem), table, scope, nullable == 1), 3);
    }

    public short SQLGetTypeInfo(short type) {
        short rc = catalog(DatabaseMetaData::getTypeInfo, 2, 16);
        typeFilter = type;
        return rc;
    }

    // ---- fetching ----

    public short SQLBindCol(short col, short cType, int valuePos, int bufLen, int indPos) {
        diags.clear();
        if (col < 1) { diags.add("07009", 0, "Invalid column number " + col); return -1; }
        if (valuePos == 0 && indPos == 0) bound.remove(col);
        else bound.put(col, new BindInfo(col, cType, valuePos, bufLen, indPos));
        return 0;
    }

    public short SQLFetch(BindInfo[] infos) {
        if (infos != lastFetchArray) { diags.clear(); lastFetchArray = infos; }
        if (rs == null) { diags.add("24000", 0, "No result set"); return -1; }
        try {
            do {
                if (!rs.next()) { onRow = false; return 100; }
            } while (typeFilter != 0 && Types.toOdbc(rs.getInt(2)) != typeFilter);
            onRow = true;
            partColumn = 0;
            partValue = null;
            int i = 0;
            for (BindInfo b : bound.values()) if (i < infos.length) infos[i++] = b;
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    public short SQLGetRowData(short[] cols, short[] types, int[] lens) {
        try {
            for (int i = 0; i < cols.length; i++) {
                int c = cols[i];
                if (c < 1 || c > columnValues.length) { diags.add("07009", 0, "Invalid descriptor index " + c); return -1; }
                read(c, types[i], lens[i], null, 0, false);
            }
            return 0;
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    public short SQLGetData(short col, short cType, int bufLen) {
        diags.clear();
        if (!onRow) { diags.add("24000", 0, "No row fetched"); return -1; }
        if (col < 1 || col > columnValues.length) { diags.add("07009", 0, "Invalid descriptor index " + col); return -1; }
        try {
            if (partColumn != col) { partColumn = col; partValue = null; partOffset = 0; partDone = false; }
            if (partDone) return 100;
            partDone = read(col, cType, bufLen, partValue, partOffset, true);
            return 0;
        } catch (Throwable t) {
            partColumn = 0;
            return diags.fail(t);
        }
    }

    /**
     * The next part of a text for SQLGetData, as UTF-8 bytes from the byte
     * offset on: the characters that hold those bytes, with the number of
     * leading bytes of the first one that were given before in i_iValue, so
     * that the parts join byte by byte into the whole value.
     */
    private boolean readTextPart(ColumnValue v, int col, int room, Object held, int offset) throws SQLException {
        byte[] b;
        if (held instanceof byte[] h) {
            b = h;
        } else {
            String s = rs.getString(col);
            if (s == null) return true;
            b = s.getBytes(StandardCharsets.UTF_8);
        }
        partValue = b;
        int left = b.length - offset;
        int take = Math.max(0, Math.min(room - 1, left));
        int start = offset;
        while (start > 0 && start < b.length && (b[start] & 0xC0) == 0x80) start--;
        int end = offset + take;
        while (end < b.length && (b[end] & 0xC0) == 0x80) end++;
        v.i_stringValue = new String(b, start, end - start, StandardCharsets.UTF_8);
        v.i_iValue = offset - start;
        v.i_bytesAvailable = left;
        partOffset = offset + take;
        return take == left;
    }

    /** Fills the column's value for one read; true when it was given whole. */
    private boolean read(int col, int cType, int room, Object held, int offset, boolean parts) throws SQLException {
        ColumnValue v = columnValues[col - 1];
        v.clear();
        switch (cType) {
            case 1: {
                if (parts) return readTextPart(v, col, room, held, offset);
                String s = rs.getString(col);
                if (s == null) return true;
                // A value cut here is lost past the cut: the cut falls between characters.
                long fit = utf8Fit(s, room - 1);
                int end = (int) (fit >>> 32);
                v.i_bytesAvailable = (int) fit;
                v.i_stringValue = end == s.length() ? s : s.substring(0, end);
                v.i_iValue = 0;
                return true;
            }
            case -8: case -9: {
                String s = held instanceof String h ? h : rs.getString(col);
                if (s == null) return true;
                partValue = s;
                String rest = offset == 0 ? s : s.substring(offset);
                int units = Math.max(0, Math.min((room - (cType == -9 ? 4 : 2)) / 2, rest.length()));
                // Parts follow one another unit by unit; a last cut keeps a surrogate pair whole.
                if (!parts && units > 0 && units < rest.length() && Character.isHighSurrogate(rest.charAt(units - 1))) units--;
                v.i_stringValue = units == rest.length() ? rest : rest.substring(0, units);
                v.i_bytesAvailable = 2 * rest.length();
                partOffset = offset + units;
                return units == rest.length();
            }
            case -2: case -3: {
                byte[] b = held instanceof byte[] h ? h : rs.getBytes(col);
                if (b == null) return true;
                partValue = b;
                int left = b.length - offset;
                int take = Math.max(0, Math.min(left, room - (cType == -3 ? 2 : 0)));
                v.i_baValue = Arrays.copyOfRange(b, offset, offset + take);
                v.i_bytesAvailable = left;
                partOffset = offset + take;
                return take == left;
            }
            case 4: case -16: case -18: case 5: case -15: case -17: case -6: case -26: case -28: {
                long x = rs.getLong(col);
                if (rs.wasNull()) return true;
                if (typeColumns.contains(col)) x = Types.toOdbc((int) x);
                v.i_iValue = (int) x;
                v.i_bytesAvailable = (cType == 4 || cType == -16 || cType == -18) ? 4 : (cType == 5 || cType == -15 || cType == -17) ? 2 : 1;
                return true;
            }
            case -25: case -27: {
                BigDecimal d = rs.getBigDecimal(col);
                if (d == null) return true;
                v.i_lValue = d.toBigInteger().longValue();
                v.i_bytesAvailable = 8;
                return true;
            }
            case 7: v.i_fValue = rs.getFloat(col); if (!rs.wasNull()) v.i_bytesAvailable = 4; return true;
            case 8: v.i_dValue = rs.getDouble(col); if (!rs.wasNull()) v.i_bytesAvailable = 8; return true;
            case -7: v.i_bValue = rs.getBoolean(col); if (!rs.wasNull()) v.i_bytesAvailable = 1; return true;
            case 91: v.i_dateValue = rs.getDate(col); if (v.i_dateValue != null) v.i_bytesAvailable = 6; return true;
            case 92: v.i_timeValue = rs.getTime(col); if (v.i_timeValue != null) v.i_bytesAvailable = 6; return true;
            case 93: v.i_timeStampValue = rs.getTimestamp(col); if (v.i_timeStampValue != null) v.i_bytesAvailable = 16; return true;
            default: return true;
        }
    }

    /**
     * In one pass over s: the number of UTF-16 units whose UTF-8 form fits in
     * room bytes, whole characters only (high half), and the UTF-8 length of
     * all of s (low half).
     */
    private static long utf8Fit(String s, int room) {
        int n = 0, i = 0, end = -1;
        int len = s.length();
        while (i < len) {
            char c = s.charAt(i);
            boolean pair = Character.isHighSurrogate(c) && i + 1 < len && Character.isLowSurrogate(s.charAt(i + 1));
            int w = c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : 3;
            if (end < 0 && n + w > room) end = i;
            n += w;
            i += pair ? 2 : 1;
        }
        return ((long) (end < 0 ? len : end) << 32) | (n & 0xFFFFFFFFL);
    }
}
