package com.kestrovacorp.ojdbc;

import java.sql.Date;
import java.sql.JDBCType;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.sql.SQLFeatureNotSupportedException;
import java.sql.Time;
import java.sql.Timestamp;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.LocalTime;

/**
 * Dates and times of one connection through java.time, whose calendar is
 * ODBC's also before 1582 (java.sql.Date and Timestamp turn Julian there and
 * move such days). A JDBC driver without java.time support, found on the
 * first try, gets ISO text and gives it back, or its own stored form.
 */
final class Temporal {
    private boolean objectReads = true;
    private boolean typedWrites = true;

    LocalDate date(ResultSet rs, int col) throws SQLException {
        if (objectReads) {
            try {
                return rs.getObject(col, LocalDate.class);
            } catch (SQLFeatureNotSupportedException e) {
                objectReads = false;
            }
        }
        String s = rs.getString(col);
        if (s == null) return null;
        LocalDateTime t = IsoText.dateTime(s);
        if (t != null) return t.toLocalDate();
        Date d = rs.getDate(col);
        return d != null ? d.toLocalDate() : null;
    }

    LocalTime time(ResultSet rs, int col) throws SQLException {
        if (objectReads) {
            try {
                return rs.getObject(col, LocalTime.class);
            } catch (SQLFeatureNotSupportedException e) {
                objectReads = false;
            }
        }
        String s = rs.getString(col);
        if (s == null) return null;
        LocalDateTime t = IsoText.dateTime(s);
        LocalTime v = t != null ? t.toLocalTime() : IsoText.time(s, 0);
        if (v != null) return v;
        Time d = rs.getTime(col);
        return d != null ? d.toLocalTime() : null;
    }

    LocalDateTime timestamp(ResultSet rs, int col) throws SQLException {
        if (objectReads) {
            try {
                return rs.getObject(col, LocalDateTime.class);
            } catch (SQLFeatureNotSupportedException e) {
                objectReads = false;
            }
        }
        String s = rs.getString(col);
        if (s == null) return null;
        LocalDateTime t = IsoText.dateTime(s);
        if (t != null) return t;
        Timestamp d = rs.getTimestamp(col);
        return d != null ? d.toLocalDateTime() : null;
    }

    void set(PreparedStatement ps, int n, LocalDate v) throws SQLException { set(ps, n, v, JDBCType.DATE, IsoText.text(v)); }

    void set(PreparedStatement ps, int n, LocalTime v) throws SQLException { set(ps, n, v, JDBCType.TIME, IsoText.text(v)); }

    void set(PreparedStatement ps, int n, LocalDateTime v) throws SQLException {
        set(ps, n, v, JDBCType.TIMESTAMP, IsoText.text(v));
    }

    private void set(PreparedStatement ps, int n, Object v, JDBCType type, String text) throws SQLException {
        if (typedWrites) {
            try {
                ps.setObject(n, v, type);
                return;
            } catch (SQLFeatureNotSupportedException e) {
                typedWrites = false;
            }
        }
        ps.setString(n, text);
    }
}
