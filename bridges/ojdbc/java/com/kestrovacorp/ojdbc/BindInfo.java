package com.kestrovacorp.ojdbc;

/** One bound result column as the native side addresses it. */
public class BindInfo {
    final short colNum;
    final short targetType;
    final int valuePos;
    final int bufferLen;
    final int indicatorPos;

    BindInfo(short colNum, short targetType, int valuePos, int bufferLen, int indicatorPos) {
        this.colNum = colNum;
        this.targetType = targetType;
        this.valuePos = valuePos;
        this.bufferLen = bufferLen;
        this.indicatorPos = indicatorPos;
    }
    public short getODBCTargetType() { return targetType; }
    public int getTargetValuePtr() { return valuePos; }
    public int getBufferLen() { return bufferLen; }
    public int getIndicatorPtr() { return indicatorPos; }
    public short getColNum() { return colNum; }
}
