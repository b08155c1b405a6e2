-- What the console reads of the demo data source beyond the catalog lists:
-- the host product's version, as a server of the suite's driver reports it.
CREATE TABLE IF NOT EXISTS SP_SYSTEM_VALUES (SYSTEM_VALUE_NAME VARCHAR(20), SYSTEM_VALUE VARCHAR(40));
DELETE FROM SP_SYSTEM_VALUES WHERE SYSTEM_VALUE_NAME = '@@HOSTVERSION';
INSERT INTO SP_SYSTEM_VALUES VALUES ('@@HOSTVERSION', '6.1');
