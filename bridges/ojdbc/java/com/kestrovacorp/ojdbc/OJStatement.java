package com.kestrovacorp.ojdbc;

import java.math.BigDecimal;
import java.math.BigInteger;
import java.nio.charset.StandardCharsets;
import java.sql.DatabaseMetaData;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.ResultSetMetaData;
import java.sql.SQLException;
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
    private record Bound(short cType, int valuePos, int bufLen, int indPos) {}

    private final OJConnection owner;
    private final Diagnostics diags = new Diagnostics();
    private final TreeMap<Short, Bound> bound = new TreeMap<>();
    private final TreeMap<Integer, Param> params = new TreeMap<>();

    private static final int[] NO_LAYOUT = new int[0];

    /** The cells of the last fetch or read, which the native side copies out. */
    public final Block block = new Block();
    private int[] layout = NO_LAYOUT;

    private PreparedStatement ps;
    private ResultSet rs;
    private ResultSetMetaData md;
    private final Set<Integer> typeColumns = new HashSet<>();
    private int typeFilter;
    private int updateCount = -1;
    private boolean onRow;

    // The values SQLGetData asked for on a row, read ahead with the next rows
    // so that those are served without another crossing.
    private short[] aheadCols = new short[4], aheadTypes = new short[4];
    private int ahead;

    private int rowStatusPos, rowsFetchedPos;
    private int rowArraySize = 1, rowBindType, queryTimeout, maxRows, maxLength, cursorType, concurrency = 1;
    private String cursorName;

    OJStatement(OJConnection owner) { this.owner = owner; }

    public void buildDiagRec(String state, int nativeError, String text) { diags.add(state, nativeError, text); }

    /** For a call that did not reach Java before: the old records go, and the one given, if any, comes. */
    public void freshDiagRec(String state, int nativeError, String text) {
        diags.clear();
        if (state != null) diags.add(state, nativeError, text);
    }

    public short SQLGetDiagRec(short rec, String[] state, int[] nativeError, String[] text) {
        return diags.read(rec, state, nativeError, text);
    }

    public short SQLError(String[] state, int[] nativeError, String[] text) { return diags.take(state, nativeError, text); }

    public int getSQLAttrRowStatusPtr() { return rowStatusPos; }
    public int getSQLAttrRowsFetchedPtr() { return rowsFetchedPos; }

    // ---- preparing and executing ----

    private void closeResult() {
        try { if (rs != null) rs.close(); } catch (SQLException ignored) { }
        rs = null;
        md = null;
        onRow = false;
        typeColumns.clear();
        typeFilter = 0;
        ahead = 0;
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
            try {
                m = ps.getMetaData();
                if (m != null) m.getColumnCount();
            } catch (SQLException ignored) {
                m = null;
            }
            md = m;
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
        return send(n, len, () -> owner.temporal.set(ps, n, LocalDate.of(y, m, d)));
    }
    public short setPreparedStmtParamTime(int n, short h, short m, short s, int len) {
        return send(n, len, () -> owner.temporal.set(ps, n, LocalTime.of(h, m, s)));
    }
    public short setPreparedStmtParam(int n, short y, short mo, short d, short h, short mi, short s, int fraction, int len) {
        return send(n, len, () -> owner.temporal.set(ps, n, LocalDateTime.of(y, mo, d, h, mi, s, fraction)));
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
        else bound.put(col, new Bound(cType, valuePos, bufLen, indPos));
        return 0;
    }

    /**
     * Where the cells of a fetch go: the row-wise binding size, the rowset
     * size, the positions of the row-status array and the rows-fetched
     * counter, the number of bound columns and of reads; then per read its
     * column, C type, value and indicator positions and buffer length. The
     * reads after the bound columns are those read ahead for SQLGetData.
     */
    private int layout() {
        int reads = bound.size() + (rowArraySize == 1 ? ahead : 0);
        int[] l = layout.length == 6 + 5 * reads ? layout : new int[6 + 5 * reads];
        l[0] = rowBindType; l[1] = rowArraySize; l[2] = rowStatusPos; l[3] = rowsFetchedPos; l[4] = bound.size(); l[5] = reads;
        int at = 6;
        for (var e : bound.entrySet()) {
            Bound b = e.getValue();
            short col = e.getKey();
            short type = b.cType() == 99 ? getDefaultCTargetType(col) : b.cType();
            l[at++] = col; l[at++] = type; l[at++] = b.valuePos(); l[at++] = b.bufLen(); l[at++] = b.indPos();
        }
        for (int k = 0; at < l.length; k++) {
            l[at++] = aheadCols[k]; l[at++] = aheadTypes[k]; l[at++] = 0; l[at++] = 0; l[at++] = 0;
        }
        layout = l;
        return reads;
    }

    /**
     * The next rowset into the block: 100 when there is no row; a row that
     * failed is answered -1 in the block. With Block.MOVED when its buffers
     * were replaced.
     */
    public short fetchBlock() {
        diags.clear();
        if (rs == null) { diags.add("24000", 0, "No result set"); return -1; }
        int rowset = rowArraySize;
        int reads = layout();
        block.start(layout, rowset, reads);
        for (int r = 0; r < rowset; r++) {
            short rc = nextRow();
            if (rc == 100) break;
            block.row(rc);
            if (rc == 0 && !readRow(reads)) block.fail(r);
            block.notReadTo((r + 1) * reads);
        }
        block.finish();
        return block.answer(block.rows == 0 ? (short) 100 : 0);
    }

    private short nextRow() {
        try {
            do {
                if (!rs.next()) { onRow = false; return 100; }
            } while (typeFilter != 0 && Types.toOdbc(rs.getInt(2)) != typeFilter);
            onRow = true;
            return 0;
        } catch (Throwable t) {
            onRow = false;
            return diags.fail(t);
        }
    }

    /**
     * A bound column goes as far as its buffer holds it, and one that fails
     * fails its row (false); a value read ahead goes whole, and one that
     * fails is read again when asked for.
     */
    private boolean readRow(int reads) {
        int boundCount = layout[4];
        for (int k = 0; k < reads; k++) {
            int col = layout[6 + 5 * k], type = layout[7 + 5 * k];
            int room = k < boundCount ? layout[9 + 5 * k] : CellReader.WHOLE;
            try {
                CellReader.read(block, rs, col, type, owner.temporal, isTypeColumn(col), room);
            } catch (Throwable t) {
                if (k >= boundCount) { block.putNotRead(); continue; }
                diags.fail(t);
                return false;
            }
        }
        return true;
    }

    /**
     * One value of the current row, whole, into the block, with Block.MOVED
     * when its buffers were replaced; SQLGetData reads the next rows' value ahead.
     */
    public short readCell(short col, short cType) {
        diags.clear();
        if (!onRow) { diags.add("24000", 0, "No row fetched"); return -1; }
        try {
            if (md == null || col < 1 || col > md.getColumnCount()) { diags.add("07009", 0, "Invalid descriptor index " + col); return -1; }
            block.start(NO_LAYOUT, 1, 1);
            block.row(0);
            CellReader.read(block, rs, col, cType, owner.temporal, isTypeColumn(col), CellReader.WHOLE);
            block.finish();
            readAhead(col, cType);
            return block.answer((short) 0);
        } catch (Throwable t) {
            return diags.fail(t);
        }
    }

    private boolean isTypeColumn(int col) { return !typeColumns.isEmpty() && typeColumns.contains(col); }

    private void readAhead(short col, short cType) {
        for (int k = 0; k < ahead; k++)
            if (aheadCols[k] == col && aheadTypes[k] == cType) return;
        if (ahead == aheadCols.length) {
            aheadCols = Arrays.copyOf(aheadCols, ahead * 2);
            aheadTypes = Arrays.copyOf(aheadTypes, ahead * 2);
        }
        aheadCols[ahead] = col;
        aheadTypes[ahead++] = cType;
    }
}
