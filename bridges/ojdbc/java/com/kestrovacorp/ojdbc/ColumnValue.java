package com.kestrovacorp.ojdbc;

/** One value of the current row, in the field its C type reads. */
public class ColumnValue {
    /** Bytes still to be read; below 0 the value is NULL. */
    public int i_bytesAvailable = -1;
    public int i_iValue;
    public String i_stringValue;
    public boolean i_bValue;
    public float i_fValue;
    public double i_dValue;
    public java.sql.Date i_dateValue;
    public java.sql.Time i_timeValue;
    public java.sql.Timestamp i_timeStampValue;
    public byte[] i_baValue;
    public short i_sValue;
    public long i_lValue;

    void clear() {
        i_bytesAvailable = -1;
        i_stringValue = null;
        i_dateValue = null;
        i_timeValue = null;
        i_timeStampValue = null;
        i_baValue = null;
    }
}
