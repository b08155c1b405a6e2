package com.kestrovacorp.jdbc;

import java.sql.Connection;
import java.sql.Driver;
import java.sql.DriverManager;
import java.sql.DriverPropertyInfo;
import java.sql.SQLException;
import java.sql.SQLFeatureNotSupportedException;
import java.util.Properties;
import java.util.logging.Logger;

/**
 * The JDBC driver the bridge names: it drops the suite's own settings
 * (";kestrovacorp.name=value") from the URL and hands the rest to the JDBC
 * driver that the URL names.
 */
public class KVDriver implements Driver {
    static final String PREFIX = ";kestrovacorp.";

    public KVDriver() {}

    static String strip(String url) {
        StringBuilder out = new StringBuilder(url.length());
        int at = 0;
        while (true) {
            int i = url.indexOf(PREFIX, at);
            if (i < 0) { out.append(url, at, url.length()); break; }
            out.append(url, at, i);
            int end = url.indexOf(';', i + 1);
            if (end < 0) break;
            at = end;
        }
        return out.toString();
    }

    @Override public Connection connect(String url, Properties info) throws SQLException {
        if (url == null || url.isEmpty()) throw new SQLException("The data source has no URL", "08001");
        return DriverManager.getConnection(strip(url), info);
    }
    @Override public boolean acceptsURL(String url) { return url != null && url.startsWith("jdbc:"); }
    @Override public DriverPropertyInfo[] getPropertyInfo(String url, Properties info) { return new DriverPropertyInfo[0]; }
    @Override public int getMajorVersion() { return 1; }
    @Override public int getMinorVersion() { return 0; }
    @Override public boolean jdbcCompliant() { return false; }
    @Override public Logger getParentLogger() throws SQLFeatureNotSupportedException { throw new SQLFeatureNotSupportedException(); }
}
