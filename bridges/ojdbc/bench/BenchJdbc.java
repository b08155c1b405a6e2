/** Reads every row of a table through JDBC alone, as the benchmark's yardstick. */
public class BenchJdbc {
    public static long fetchAll(String url, String sql) throws Exception {
        long rows = 0;
        try (java.sql.Connection c = java.sql.DriverManager.getConnection(url);
             java.sql.Statement s = c.createStatement();
             java.sql.ResultSet rs = s.executeQuery(sql)) {
            long sink = 0;
            while (rs.next()) {
                sink += rs.getInt(1);
                sink += (long) rs.getDouble(2);
                String t = rs.getString(3);
                sink += t != null ? t.length() : 0;
                java.sql.Date d = rs.getDate(4);
                sink += d != null ? 1 : 0;
                ++rows;
            }
            if (sink == 42) System.out.print("");
        }
        return rows;
    }
}
