-- What the console reads of the demo data source beyond the catalog lists:
-- the host product's version, as a server of the suite's driver reports it.
CREATE TABLE IF NOT EXISTS SP_SYSTEM_VALUES (SYSTEM_VALUE_NAME VARCHAR(20), SYSTEM_VALUE VARCHAR(40));
DELETE FROM SP_SYSTEM_VALUES WHERE SYSTEM_VALUE_NAME = '@@HOSTVERSION';
INSERT INTO SP_SYSTEM_VALUES VALUES ('@@HOSTVERSION', '6.1');
-- The query resources of the demo's profiles (application ORVEL), as the
-- host's SP_RTV_APL_INI_SETTINGS lists them, and the security officer's
-- right to manage them.
DROP TABLE IF EXISTS SP_RTV_APL_INI_SETTINGS;
CREATE TABLE SP_RTV_APL_INI_SETTINGS (APPLICATION_NAME VARCHAR(10), USER_PROFILE VARCHAR(10),
  KEY_WORD VARCHAR(30), ATTRIBUTE_VALUE VARCHAR(130), SETTING_TYPE VARCHAR(2), CHANGE_ALLOWED DECIMAL(3, 0));
INSERT INTO SP_RTV_APL_INI_SETTINGS VALUES
  ('ORVEL', 'QSECOFR', 'INTER_QUERY_LIMIT', '*NOMAX', 'KV', 0),
  ('ORVEL', 'QSECOFR', 'BATCH_QUERY_LIMIT', '3600', 'KV', 0),
  ('ORVEL', 'ANN', 'ALLOW_PRINT', '0', 'PC', 0),
  ('ORVEL', 'ANN', 'INTER_QUERY_LIMIT', '600', 'KV', 0),
  ('ORVEL', 'SALES', 'QUERY_TYPES_ALLOWED', '1', 'PC', 0),
  ('ORVEL', 'SALES', 'BATCH_JOB_PRIORITY', '50', 'KV', 0),
  ('ORVELPRO', 'ANN', 'ALLOW_PRINT', '1', 'PC', 0);
-- The demo's data administrators (application *KESTROVA).
INSERT INTO SP_RTV_APL_INI_SETTINGS VALUES ('*KESTROVA', 'QSECOFR', 'KVSECOFR', 'Y', 'PC', 0);
DELETE FROM SP_DSP_KV_AUT WHERE APPLICATION_NAME = 'ORVEL_RESMGR';
INSERT INTO SP_DSP_KV_AUT VALUES
  ('ORVEL_RESMGR', 'Query resources', '1', '', 'QSECOFR', '', '', '', '', '', '', '', 'YYNYY');
-- The demo's aliases as the host's SP_RTV_ALL_ALIASES lists them, by system
-- names: library rows have no table, table rows no column. The security
-- officer manages them (application ORVEL_COVIEW).
DROP TABLE IF EXISTS SP_RTV_ALL_ALIASES;
CREATE TABLE SP_RTV_ALL_ALIASES (LIBRARY_NAME VARCHAR(10), TABLE_NAME VARCHAR(10), COLUMN_NAME VARCHAR(10),
  LANGUAGE_ID VARCHAR(3), LIBRARY_ALIAS VARCHAR(128), TABLE_ALIAS VARCHAR(128), COLUMN_ALIAS VARCHAR(128),
  REMARKS VARCHAR(50), COLUMN_HEADING_1 VARCHAR(30), COLUMN_HEADING_2 VARCHAR(30), COLUMN_HEADING_3 VARCHAR(30));
INSERT INTO SP_RTV_ALL_ALIASES VALUES
  ('SALESLIB', NULL, NULL, '*SY', 'Sales', NULL, NULL, 'Sales data', NULL, NULL, NULL),
  ('SALESLIB', NULL, NULL, 'DEU', 'Verkauf', NULL, NULL, 'Verkaufsdaten', NULL, NULL, NULL),
  ('SALESLIB', 'CUSTMAST', NULL, '*SY', NULL, 'Customers', NULL, 'Customer master', NULL, NULL, NULL),
  ('SALESLIB', 'CUSTMAST', NULL, 'ENU', NULL, 'Customer''s master', NULL, 'Customer master', NULL, NULL, NULL),
  ('SALESLIB', 'ORDVIEW', NULL, 'DEU', NULL, 'Auftragssicht', NULL, 'Offene Auftraege', NULL, NULL, NULL),
  ('SALESLIB', 'CUSTMAST', 'CUSTNO', '*SY', NULL, NULL, 'Customer Number', 'Customer number', 'Customer', 'Number', NULL),
  ('SALESLIB', 'CUSTMAST', 'CREDIT', '*SY', NULL, NULL, 'Credit Limit', 'Credit limit', 'Credit', 'Limit', NULL),
  ('SALESLIB', 'ORDVIEW', 'ORDNO', '*SY', NULL, NULL, 'Order Number', 'Order number', 'Order', NULL, NULL),
  ('STOCK', 'ITEMS', NULL, '*SY', NULL, 'Stock items', NULL, 'Item master', NULL, NULL, NULL);
DELETE FROM SP_DSP_KV_AUT WHERE APPLICATION_NAME = 'ORVEL_COVIEW';
INSERT INTO SP_DSP_KV_AUT VALUES
  ('ORVEL_COVIEW', 'Aliases', '1', '', 'QSECOFR', '', '', '', '', '', '', '', 'YYNYY');
