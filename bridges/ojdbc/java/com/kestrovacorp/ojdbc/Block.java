package com.kestrovacorp.ojdbc;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.LongBuffer;

/**
 * The cells of a run of rows in two direct buffers that the native side
 * reads in place after one call. cells holds 64-bit words: a head (rows,
 * reads, layout length, bytes used, room for rows), the layout, each row's
 * answer (0, or -1 when it failed) and three words per cell: its length
 * (below 0 NULL) with the fraction of a second above it; a number (integers,
 * the bits of floating values, packed dates and times); the start of its
 * bytes with their count above it. bytes holds the texts and binary values.
 * Cell k of row r is cell r * reads + k. The native side keeps the buffers'
 * addresses until it is told they were replaced.
 */
public final class Block {
    /** A cell read ahead that failed: it is read again when it is asked for. */
    static final int NOT_READ = Integer.MIN_VALUE;
    /** Added to a call's answer when the buffers were replaced since the last call. */
    static final short MOVED = 0x200;
    private static final int HEAD = 5, KEEP_BYTES = 1 << 20;

    public ByteBuffer cells = ByteBuffer.allocateDirect(8192).order(ByteOrder.nativeOrder());
    public ByteBuffer bytes = ByteBuffer.allocateDirect(8192).order(ByteOrder.nativeOrder());
    int rows;
    private LongBuffer cellWords = cells.asLongBuffer();
    private long[] words = new long[1024];
    private byte[] scratch = new byte[256];
    private int resultsAt, firstAt, at, byteAt;
    private boolean moved = true;

    private ByteBuffer direct(int size) {
        moved = true;
        return ByteBuffer.allocateDirect(size).order(ByteOrder.nativeOrder());
    }

    /** The call's answer, with MOVED when the buffers were replaced since the last one. */
    short answer(short rc) {
        short a = moved ? (short) (rc | MOVED) : rc;
        moved = false;
        return a;
    }

    /** Empties the block for up to maxRows rows of reads cells, landing by layout. */
    void start(int[] layout, int maxRows, int reads) {
        resultsAt = HEAD + layout.length;
        firstAt = resultsAt + maxRows;
        int need = firstAt + 3 * maxRows * reads;
        if (words.length < need) words = new long[Math.max(need, 2 * words.length)];
        // One very long value does not keep its room for the rest of the result.
        if (bytes.capacity() > KEEP_BYTES) bytes = direct(8192);
        words[1] = reads;
        words[2] = layout.length;
        words[4] = maxRows;
        for (int i = 0; i < layout.length; i++) words[HEAD + i] = layout[i];
        rows = 0;
        at = firstAt;
        byteAt = 0;
    }

    /** Counts a row with its answer. */
    void row(int result) { words[resultsAt + rows++] = result; }

    void fail(int row) { words[resultsAt + row] = -1; }

    /** Puts what was read where the native side reads it. */
    void finish() {
        words[0] = rows;
        words[3] = byteAt;
        if (cells.capacity() < 8 * at) {
            cells = direct(Math.max(8 * at, 2 * cells.capacity()));
            cellWords = cells.asLongBuffer();
        }
        cellWords.put(0, words, 0, at);
    }

    void put(int length, long number, int nano) { cell(length, number, nano, 0); }

    void putNull() { cell(-1, 0, 0, 0); }

    void putNotRead() { cell(NOT_READ, 0, 0, 0); }

    /** The first n bytes of a value of length bytes. */
    void putBytes(byte[] data, int n, int length) {
        if (bytes.capacity() - byteAt < n) {
            ByteBuffer bigger = direct(Math.max(2 * bytes.capacity(), byteAt + n));
            bigger.put(0, bytes, 0, byteAt);
            bytes = bigger;
        }
        bytes.put(byteAt, data, 0, n);
        cell(length, 0, 0, n);
        byteAt += n;
    }

    /** The first units of a text in UTF-16 in the platform's order, as SQLWCHAR holds it. */
    void putChars(String s, int units) {
        int n = 2 * units;
        if (scratch.length < n) scratch = new byte[Math.max(n, 2 * scratch.length)];
        boolean little = ByteOrder.nativeOrder() == ByteOrder.LITTLE_ENDIAN;
        for (int i = 0; i < units; i++) {
            char c = s.charAt(i);
            scratch[2 * i + (little ? 0 : 1)] = (byte) c;
            scratch[2 * i + (little ? 1 : 0)] = (byte) (c >> 8);
        }
        putBytes(scratch, n, 2 * s.length());
    }

    private void cell(int length, long number, int nano, int size) {
        words[at] = (length & 0xFFFFFFFFL) | ((long) nano << 32);
        words[at + 1] = number;
        words[at + 2] = (byteAt & 0xFFFFFFFFL) | ((long) size << 32);
        at += 3;
    }

    /** Fills up to the given number of cells with cells that were not read. */
    void notReadTo(int cellCount) {
        while (at < firstAt + 3 * cellCount) putNotRead();
    }

    /** Year, month and day, hour, minute and second in one number. */
    static long packed(int year, int month, int day, int hour, int minute, int second) {
        return ((long) year << 40) | ((long) month << 32) | ((long) day << 24) | (hour << 16) | (minute << 8) | second;
    }
}
