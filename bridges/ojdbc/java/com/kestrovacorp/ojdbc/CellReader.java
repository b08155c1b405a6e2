package com.kestrovacorp.ojdbc;

import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.LocalTime;

/**
 * Reads one value of the current row into a block in the form its ODBC C
 * type takes: texts as UTF-8 (or UTF-16 for the wide types), integers, the
 * bits of floating values, dates and times packed. A text or binary value
 * for a buffer of a given size goes only as far as the buffer holds it, with
 * its whole length; one for SQLGetData goes whole.
 */
final class CellReader {
    /** The buffer size of a value that goes whole. */
    static final int WHOLE = -1;

    private CellReader() {}

    /** typeColumn: the column holds JDBC type numbers, given as ODBC ones. */
    static void read(Block b, ResultSet rs, int col, int cType, Temporal tm, boolean typeColumn, int room) throws SQLException {
        switch (cType) {
            case 1: utf8(b, rs.getString(col), room); break;
            case -8: case -9: wide(b, rs.getString(col), room < 0 ? room : room - (cType == -9 ? 4 : 2)); break;
            case -2: case -3: binary(b, rs.getBytes(col), room < 0 ? room : room - (cType == -3 ? 2 : 0)); break;
            case 4: case -16: case -18: integer(b, rs, col, 4, typeColumn); break;
            case 5: case -15: case -17: integer(b, rs, col, 2, typeColumn); break;
            case -6: case -26: case -28: integer(b, rs, col, 1, typeColumn); break;
            case -25: case -27: {
                BigDecimal d = rs.getBigDecimal(col);
                if (d == null) b.putNull(); else b.put(8, d.toBigInteger().longValue(), 0);
                break;
            }
            case 7: { float f = rs.getFloat(col); fixed(b, rs, 4, Float.floatToRawIntBits(f), f == 0); break; }
            case 8: { double d = rs.getDouble(col); fixed(b, rs, 8, Double.doubleToRawLongBits(d), d == 0); break; }
            case -7: { boolean v = rs.getBoolean(col); fixed(b, rs, 1, v ? 1 : 0, !v); break; }
            case 91: date(b, tm.date(rs, col)); break;
            case 92: time(b, tm.time(rs, col)); break;
            case 93: timestamp(b, tm.timestamp(rs, col)); break;
            default: b.putNull(); break; // the native side refuses the type
        }
    }

    // A cut text ends between characters, as it is written.
    private static void utf8(Block b, String s, int room) {
        if (s == null) { b.putNull(); return; }
        byte[] v = s.getBytes(StandardCharsets.UTF_8);
        int n = room < 0 ? v.length : Math.min(v.length, Math.max(room - 1, 0));
        while (n > 0 && n < v.length && (v[n] & 0xC0) == 0x80) n--;
        b.putBytes(v, n, v.length);
    }

    private static void wide(Block b, String s, int room) {
        if (s == null) { b.putNull(); return; }
        int units = room < 0 ? s.length() : Math.min(s.length(), Math.max(room, 0) / 2);
        if (units > 0 && units < s.length() && Character.isHighSurrogate(s.charAt(units - 1))) units--;
        b.putChars(s, units);
    }

    private static void binary(Block b, byte[] v, int room) {
        if (v == null) b.putNull();
        else b.putBytes(v, room < 0 ? v.length : Math.min(v.length, Math.max(room, 0)), v.length);
    }

    private static void integer(Block b, ResultSet rs, int col, int size, boolean typeColumn) throws SQLException {
        long x = rs.getLong(col);
        fixed(b, rs, size, typeColumn ? Types.toOdbc((int) x) : x, x == 0);
    }

    /** NULL reads as zero: only a zero is asked whether it was NULL. */
    private static void fixed(Block b, ResultSet rs, int size, long bits, boolean zero) throws SQLException {
        if (zero && rs.wasNull()) b.putNull(); else b.put(size, bits, 0);
    }

    private static void date(Block b, LocalDate d) {
        if (d == null) b.putNull();
        else b.put(6, Block.packed(d.getYear(), d.getMonthValue(), d.getDayOfMonth(), 0, 0, 0), 0);
    }

    private static void time(Block b, LocalTime t) {
        if (t == null) b.putNull();
        else b.put(6, Block.packed(0, 0, 0, t.getHour(), t.getMinute(), t.getSecond()), 0);
    }

    private static void timestamp(Block b, LocalDateTime t) {
        if (t == null) b.putNull();
        else b.put(16, Block.packed(t.getYear(), t.getMonthValue(), t.getDayOfMonth(), t.getHour(), t.getMinute(), t.getSecond()),
                   t.getNano());
    }
}
