package com.kestrovacorp.ojdbc;

import java.time.DateTimeException;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.LocalTime;

/**
 * Dates and times as ISO text, for JDBC drivers that keep them as text:
 * "yyyy-MM-dd", "HH:mm:ss" and "yyyy-MM-dd HH:mm:ss.fffffffff", read also
 * with a 'T' between date and time, without seconds and with fewer digits of
 * the fraction.
 */
final class IsoText {
    private IsoText() {}

    /** The date and time of "yyyy-MM-dd" with an optional time after it, or null. */
    static LocalDateTime dateTime(String s) {
        if (s.length() < 10 || s.charAt(4) != '-' || s.charAt(7) != '-') return null;
        int y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
        if (y < 0 || mo < 0 || d < 0) return null;
        LocalTime t = LocalTime.MIDNIGHT;
        if (s.length() > 10) {
            char sep = s.charAt(10);
            t = sep == ' ' || sep == 'T' ? time(s, 11) : null;
            if (t == null) return null;
        }
        try {
            return LocalDateTime.of(LocalDate.of(y, mo, d), t);
        } catch (DateTimeException e) {
            return null;
        }
    }

    /** The time of "HH:mm[:ss[.f...]]" from position at to the end, or null. */
    static LocalTime time(String s, int at) {
        int n = s.length() - at;
        if (n < 5 || s.charAt(at + 2) != ':') return null;
        int h = digits(s, at, 2), mi = digits(s, at + 3, 2), sec = 0, nano = 0;
        if (n > 5 && (n < 8 || s.charAt(at + 5) != ':' || (sec = digits(s, at + 6, 2)) < 0)) return null;
        if (n > 8) {
            int places = n - 9;
            if (s.charAt(at + 8) != '.' || places < 1 || places > 9 || (nano = digits(s, at + 9, places)) < 0) return null;
            for (int i = places; i < 9; i++) nano *= 10;
        }
        if (h < 0 || mi < 0) return null;
        try {
            return LocalTime.of(h, mi, sec, nano);
        } catch (DateTimeException e) {
            return null;
        }
    }

    static String text(LocalDate d) { return d.toString(); }

    static String text(LocalTime t) { return two(t.getHour()) + ":" + two(t.getMinute()) + ":" + two(t.getSecond()); }

    static String text(LocalDateTime t) {
        String s = text(t.toLocalDate()) + " " + text(t.toLocalTime());
        int nano = t.getNano();
        if (nano == 0) return s;
        String f = Integer.toString(1_000_000_000 + nano).substring(1);
        int end = f.length();
        while (f.charAt(end - 1) == '0') end--;
        return s + "." + f.substring(0, end);
    }

    private static String two(int v) { return v < 10 ? "0" + v : Integer.toString(v); }

    /** The value of n decimal digits from position at, or -1. */
    private static int digits(String s, int at, int n) {
        int v = 0;
        for (int i = at; i < at + n; i++) {
            char c = s.charAt(i);
            if (c < '0' || c > '9') return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    }
}
