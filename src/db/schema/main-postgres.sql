-- Main database (store or headquarters), PostgreSQL. Every statement can run again on an existing database.
-- Ticket numbers compare byte by byte (COLLATE "C"), as SQLite and the program compare them, whatever the
-- locale of the database: under a language's collation 'ga00030' would sort below 'GA00031'.
CREATE TABLE IF NOT EXISTS TK_H (
  RNo SERIAL PRIMARY KEY,
  CSNO VARCHAR(20), TKBatch VARCHAR(20), TKType VARCHAR(20), TKDscp VARCHAR(60),
  TKNoB VARCHAR(30) COLLATE "C", TKNoE VARCHAR(30) COLLATE "C", TKDateS DATE, TKValidDate DATE,
  TKCount INTEGER DEFAULT 0, TKPrice NUMERIC(14,2) DEFAULT 0, TKAmt NUMERIC(16,2) DEFAULT 0,
  TKCust VARCHAR(60), TEL1 VARCHAR(30), TEL2 VARCHAR(30), Mobile VARCHAR(30), ZIP VARCHAR(10),
  ADDR1 VARCHAR(60), ADDR2 VARCHAR(120), StoreID VARCHAR(20), Remark VARCHAR(120),
  FileDate TIMESTAMP, UpdDate TIMESTAMP);
CREATE INDEX IF NOT EXISTS TK_H_Range ON TK_H (TKType, TKNoB, TKNoE);
CREATE INDEX IF NOT EXISTS TK_H_NoE ON TK_H (TKNoE);
CREATE INDEX IF NOT EXISTS TK_H_Batch ON TK_H (TKBatch);
-- The overlap check of a new sale: a range above the earlier sales of its type is answered from
-- the few entries at or above its first number, and the index holds every column the check reads.
CREATE INDEX IF NOT EXISTS TK_H_TypeNoE ON TK_H (TKType, TKNoE, TKNoB, Remark);

CREATE TABLE IF NOT EXISTS TK_I (
  RNo SERIAL PRIMARY KEY,
  CSNO VARCHAR(20), TKBatch VARCHAR(20), TKType VARCHAR(20), TKNo VARCHAR(30) COLLATE "C",
  TKPrice NUMERIC(14,2) DEFAULT 0, TKDateS DATE, TKDateU DATE, TKDateE DATE, CheckNo VARCHAR(30),
  StoreID VARCHAR(20), DelMark VARCHAR(2), UStoreID VARCHAR(20), EStoreID VARCHAR(20), TKRemark VARCHAR(120),
  FileDate TIMESTAMP, UpdDate TIMESTAMP);
CREATE INDEX IF NOT EXISTS TK_I_TypeNo ON TK_I (TKType, TKNo);
-- The tickets of one sale: a deletion counts and deletes them by sale number, type and store, a cancellation
-- by sale number, issue batch and a number range. One index answers both from its entries alone, use date
-- and using store included; it replaces the index by sale number, type and store, so that recording a
-- sale keeps the same number of indexes to write.
DO $$ BEGIN
  IF EXISTS (SELECT 1 FROM pg_class WHERE relname = 'tk_i_batch' AND relkind = 'i') THEN DROP INDEX tk_i_batch; END IF;
END $$;
CREATE INDEX IF NOT EXISTS TK_I_Sale ON TK_I (TKBatch, CSNO, TKNo, TKType, StoreID, TKDateU, UStoreID);

CREATE TABLE IF NOT EXISTS TK_C (
  RNo SERIAL PRIMARY KEY,
  CSNO VARCHAR(20), TKType VARCHAR(20), TKNoB VARCHAR(30) COLLATE "C", TKNoE VARCHAR(30) COLLATE "C", TKCount INTEGER DEFAULT 0,
  TKDateS DATE, TKValidDate DATE, Remark VARCHAR(120), FileDate TIMESTAMP, UpdDate TIMESTAMP);
-- The batch checks of a new sale, as for TK_H. An index led by TKNoB would serve their ORDER BY
-- but make SQLite read every earlier batch of the type, so it gives way to these.
DO $$ BEGIN
  IF EXISTS (SELECT 1 FROM pg_class WHERE relname = 'tk_c_range' AND relkind = 'i') THEN DROP INDEX tk_c_range; END IF;
END $$;
CREATE INDEX IF NOT EXISTS TK_C_TypeNoE ON TK_C (TKType, TKNoE, TKNoB, CSNO);
CREATE INDEX IF NOT EXISTS TK_C_NoE ON TK_C (TKNoE);

-- Ticket-number columns of a database made before they compared by bytes. Only a column of another collation
-- is altered (which rebuilds its indexes), so running this again costs nothing.
DO $$ DECLARE col record; BEGIN
  FOR col IN SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod) AS coltype
    FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid
    WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind = 'r'
      AND (c.relname, a.attname) IN (('tk_h', 'tknob'), ('tk_h', 'tknoe'), ('tk_i', 'tkno'), ('tk_c', 'tknob'), ('tk_c', 'tknoe'))
      AND a.attcollation <> 'pg_catalog."C"'::regcollation
  LOOP
    EXECUTE format('ALTER TABLE %I ALTER COLUMN %I TYPE %s COLLATE "C"', col.relname, col.attname, col.coltype);
  END LOOP;
END $$;

CREATE TABLE IF NOT EXISTS xxPARAM (
  RNo SERIAL PRIMARY KEY,
  ParamID VARCHAR(40) NOT NULL UNIQUE, ParamValue VARCHAR(255), Remark VARCHAR(255),
  FileDate TIMESTAMP, UpdDate TIMESTAMP);

CREATE TABLE IF NOT EXISTS xxCODE (
  RNo SERIAL PRIMARY KEY,
  CodeType VARCHAR(20), Code VARCHAR(20), Dscp VARCHAR(60), Remark VARCHAR(120), ProgCode VARCHAR(20),
  FileDate TIMESTAMP, UpdDate TIMESTAMP);
CREATE INDEX IF NOT EXISTS xxCODE_Type ON xxCODE (CodeType, Code);

CREATE TABLE IF NOT EXISTS xxNO (
  RNo SERIAL PRIMARY KEY,
  NoCode VARCHAR(20) NOT NULL, NoBy VARCHAR(20) NOT NULL, NoNext INTEGER NOT NULL DEFAULT 1,
  FileDate TIMESTAMP, UpdDate TIMESTAMP, UNIQUE (NoCode, NoBy));

CREATE TABLE IF NOT EXISTS xxAPLOG (
  RNo SERIAL PRIMARY KEY,
  UserID VARCHAR(20), LoginWS VARCHAR(255), ProgID VARCHAR(20), ActionID VARCHAR(40),
  LogMsg VARCHAR(1000), Remark VARCHAR(1000), FileDate TIMESTAMP);

CREATE TABLE IF NOT EXISTS CUST (
  RNo SERIAL PRIMARY KEY,
  CustNo VARCHAR(20) NOT NULL UNIQUE, CustName VARCHAR(60), Tel1 VARCHAR(30), Tel2 VARCHAR(30),
  Mobile VARCHAR(30), Zip VARCHAR(10), billaddr1 VARCHAR(60), billaddr2 VARCHAR(120),
  FileDate TIMESTAMP, UpdDate TIMESTAMP);

CREATE TABLE IF NOT EXISTS store (
  RNo SERIAL PRIMARY KEY,
  StoreID VARCHAR(20) NOT NULL UNIQUE, StoreName VARCHAR(60), zoneno VARCHAR(10), listno INTEGER DEFAULT 0,
  FileDate TIMESTAMP, UpdDate TIMESTAMP);

CREATE TABLE IF NOT EXISTS menuitem (
  RNo SERIAL PRIMARY KEY,
  ItemNo VARCHAR(20), ItemName VARCHAR(60), Price1 NUMERIC(14,2) DEFAULT 0,
  FileDate TIMESTAMP, UpdDate TIMESTAMP);
CREATE INDEX IF NOT EXISTS menuitem_Name ON menuitem (ItemName);

-- Announcements to headquarters that were not answered "00" yet, written in the transaction of the sale or
-- deletion they announce and sent again in SeqNo order.
CREATE TABLE IF NOT EXISTS HQ_OUTBOX (
  SeqNo BIGSERIAL PRIMARY KEY,
  Command VARCHAR(10) NOT NULL, TKBatch VARCHAR(20) NOT NULL, StoreID VARCHAR(20) NOT NULL, CmdData TEXT NOT NULL,
  Attempts INTEGER NOT NULL DEFAULT 0, LastFailure VARCHAR(1000), FileDate TIMESTAMP, UpdDate TIMESTAMP);
-- Announcements headquarters refused with a reason, and those of the same sale made after them: kept under their
-- SeqNo, never sent again by themselves, until the office sends them again or discards them.
CREATE TABLE IF NOT EXISTS HQ_OUTBOX_REFUSED (
  SeqNo BIGINT PRIMARY KEY,
  Command VARCHAR(10) NOT NULL, TKBatch VARCHAR(20) NOT NULL, StoreID VARCHAR(20) NOT NULL, CmdData TEXT NOT NULL,
  Attempts INTEGER NOT NULL DEFAULT 0, LastFailure VARCHAR(1000), FileDate TIMESTAMP, UpdDate TIMESTAMP);
-- Headquarters' service: addresses and store names ("store S001") turned away for wrong secrets, until LockedUntil
-- (seconds since 1970, UTC), so that a restart of the service forgets no lockout.
CREATE TABLE IF NOT EXISTS HQ_LOCKOUT (
  Address VARCHAR(64) PRIMARY KEY, LockedUntil BIGINT NOT NULL);
-- Headquarters' service: the secret each store greets with, kept only as its SHA-256 in hex, and when it was made
-- (seconds since 1970, UTC). A store without a row cannot greet under its own name.
CREATE TABLE IF NOT EXISTS HQ_STORE_SECRET (
  StoreID VARCHAR(20) PRIMARY KEY, SecretHash VARCHAR(64) NOT NULL, MadeAt BIGINT NOT NULL);
-- The one workstation sending HQ_OUTBOX again, until its lease (seconds since 1970, UTC) runs out.
CREATE TABLE IF NOT EXISTS HQ_OUTBOX_RUN (
  RunID INTEGER PRIMARY KEY, Holder VARCHAR(255), Expires BIGINT NOT NULL DEFAULT 0);

-- Character length without trailing blanks, as other database kinds name it.
CREATE OR REPLACE FUNCTION len(text) RETURNS integer
  LANGUAGE sql IMMUTABLE AS $$ SELECT length(rtrim($1, ' ')) $$;

-- Next number of a series in one atomic statement: concurrent callers serialise on the
-- series row (or on its unique key when the row is new) and never get the same number.
CREATE OR REPLACE FUNCTION getnonext(pcode varchar, pby varchar)
  RETURNS TABLE (pnonext integer, pnonextstr varchar)
  LANGUAGE sql AS $$
  INSERT INTO xxNO AS n (NoCode, NoBy, NoNext, FileDate, UpdDate)
    VALUES (pcode, pby, 2, now(), now())
  ON CONFLICT (NoCode, NoBy) DO UPDATE SET NoNext = n.NoNext + 1, UpdDate = now()
  RETURNING n.NoNext - 1,
    (CASE WHEN n.NoNext - 1 > 999 THEN n.NoBy || (n.NoNext - 1)::text
          ELSE n.NoBy || '-' || lpad((n.NoNext - 1)::text, 3, '0') END)::varchar
$$;
