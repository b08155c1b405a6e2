package com.kestrovacorp.ojdbc;

import java.sql.Date;
import java.sql.Time;
import java.sql.Timestamp;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.LocalTime;

/** Splits date, time and timestamp values into the fields of the ODBC structures. */
public class Util {
    public static int[] getDateFromDate(Date d) {
        LocalDate l = d.toLocalDate();
        return new int[] {l.getYear(), l.getMonthValue(), l.getDayOfMonth()};
    }
    public static int getHoursFromTime(Time t) { return t.toLocalTime().getHour(); }
    public static int getMinutesFromTime(Time t) { return t.toLocalTime().getMinute(); }
    public static int getSecondsFromTime(Time t) { return t.toLocalTime().getSecond(); }
    private static LocalDateTime local(Timestamp t) { return t.toLocalDateTime(); }
    public static int getYearFromTimestamp(Timestamp t) { return local(t).getYear(); }
    public static int getMonthFromTimestamp(Timestamp t) { return local(t).getMonthValue(); }
    public static int getDayFromTimestamp(Timestamp t) { return local(t).getDayOfMonth(); }
    public static int getHourFromTimestamp(Timestamp t) { return local(t).getHour(); }
    public static int getMinuteFromTimestamp(Timestamp t) { return local(t).getMinute(); }
    public static int getSecondFromTimestamp(Timestamp t) { return local(t).getSecond(); }
    public static int getFractionFromTimestamp(Timestamp t) { return t.getNanos(); }
}
