-- Menu database: users and the rights of each group on each program.
CREATE TABLE IF NOT EXISTS QX_User (
  UserID VARCHAR(20) NOT NULL PRIMARY KEY, UserName VARCHAR(60), UserPWD VARCHAR(60), GrpID VARCHAR(20));
CREATE TABLE IF NOT EXISTS QX_Right (
  GrpID VARCHAR(20) NOT NULL, APID VARCHAR(20) NOT NULL, ProgID VARCHAR(20) NOT NULL,
  RFlag VARCHAR(1), AFlag VARCHAR(1), DFlag VARCHAR(1), UFlag VARCHAR(1), QFlag VARCHAR(1), PFlag VARCHAR(1),
  PRIMARY KEY (GrpID, APID, ProgID));
-- Password hashes of the users who sign in without the menu program, in a table of their own:
-- UserPWD is too narrow for a salted hash.
CREATE TABLE IF NOT EXISTS QX_UserHash (
  UserID VARCHAR(20) NOT NULL PRIMARY KEY, PwdHash VARCHAR(200) NOT NULL);
