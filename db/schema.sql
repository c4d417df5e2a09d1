/*
  Весталон 2.3: the server database.

  Apply to an empty Firebird 3 database created with the UTF8 character set:
    create database 'host/port:/path/vestln.fdb' user 'SYSDBA' password '...'
      page_size 8192 default character set UTF8;
    isql-fb -ch UTF8 -user SYSDBA -password ... host/port:/path/vestln.fdb -i db/schema.sql

  Kinds of columns: ids and flags are INTEGER; whole dates are day numbers (days
  since 30.12.1899) in INTEGER; stamps are days since 30.12.1899 with the time as
  fraction in DOUBLE PRECISION; money, limits and masses are DOUBLE PRECISION.
  A reference id of 0 or null means "no value", so reference columns carry no
  foreign keys.

  The initial administrator (USERS.ID_U = 3) logs in with the password "admin";
  PAROL holds its libsodium crypto_pwhash_str hash.
*/

set sql dialect 3;
set autoddl on;

/* ---------------------------------------------------------------- generators */

create sequence GEN_HOZN_ID;
create sequence GEN_MESTA_ID;
create sequence GEN_STRPR_ID;
create sequence GEN_USERS_ID;
create sequence GEN_DOP_OTCH_ID;
create sequence GEN_SPR_ID;
create sequence GEN_SI_ID;
create sequence GEN_SI_ARH_ID;
create sequence GEN_IZMEREN_ID;
create sequence GEN_METAL_ID;
create sequence GEN_FOTO_ID;
create sequence GEN_FILE_ID;
create sequence GEN_COMPI_ID;

/* -------------------------------------------------------------------- tables */

create table SI (
  ID_SI       integer not null,
  DAT_SOZD    double precision,
  DAT_IZM     double precision,
  ID_U        integer default 0,
  COMP        integer default 0,
  ID_H        integer default 0,
  ID_M        integer default 0,
  ID_NS       integer default 0,
  ID_TS       integer default 0,
  ID_KS       integer default 0,
  ID_GR       integer default 0,
  ID_KTS      integer default 0,
  ID_VI       integer default 0,
  ID_SP       integer default 0,
  ID_MU       integer default 0,
  ID_FR_OTV   integer default 0,
  ID_SS       integer default 0,
  ID_M_IZG    integer default 0,
  ID_M_POV    integer default 0,
  ID_VP       integer default 0,
  ID_MP       integer default 0,
  ID_FR_POV   integer default 0,
  ID_Z        integer default 0,
  ID_VK       integer default 0,
  ID_PR       integer default 0,
  ID_M_REM    integer default 0,
  ID_R1       integer default 0,
  ID_R2       integer default 0,
  ID_R3       integer default 0,
  PRIM        varchar(1000),
  ZAV_NOM     varchar(100),
  PASPORT     varchar(100),
  INV_NOM     varchar(100),
  NOMEN_NOM   varchar(100),
  N_PROTOKL   varchar(100),
  N_KLEYMA    varchar(100),
  OPIS_REM    varchar(1000),
  SHTRIH      varchar(100),
  DAT_IZG     integer default 0,
  DAT_EXPL    integer default 0,
  DAT_ZAMEN   integer default 0,
  DAT_POV     integer default 0,
  DAT_REM     integer default 0,
  PERIOD      integer default 0,
  NACH_STOIM  double precision default 0,
  STOIM_POV   double precision default 0,
  STOIM_REM   double precision default 0,
  ID_FOT      integer default 0,
  CVET        integer default 0,
  POKAZ       integer default 1,
  PROV_TO     integer default 0,
  OTPEMAIL    integer default 0,
  UDAL_DT     double precision,
  constraint PK_SI primary key (ID_SI)
);

/* The state of an instrument before a change; the same columns as SI. */
create table SI_ARH (
  ID_SIA      integer not null,
  ID_SI       integer not null,
  IDUSER      integer default 0,
  DAT_SOZD    double precision,
  DAT_IZM     double precision,
  ID_U        integer default 0,
  COMP        integer default 0,
  ID_H        integer default 0,
  ID_M        integer default 0,
  ID_NS       integer default 0,
  ID_TS       integer default 0,
  ID_KS       integer default 0,
  ID_GR       integer default 0,
  ID_KTS      integer default 0,
  ID_VI       integer default 0,
  ID_SP       integer default 0,
  ID_MU       integer default 0,
  ID_FR_OTV   integer default 0,
  ID_SS       integer default 0,
  ID_M_IZG    integer default 0,
  ID_M_POV    integer default 0,
  ID_VP       integer default 0,
  ID_MP       integer default 0,
  ID_FR_POV   integer default 0,
  ID_Z        integer default 0,
  ID_VK       integer default 0,
  ID_PR       integer default 0,
  ID_M_REM    integer default 0,
  ID_R1       integer default 0,
  ID_R2       integer default 0,
  ID_R3       integer default 0,
  PRIM        varchar(1000),
  ZAV_NOM     varchar(100),
  PASPORT     varchar(100),
  INV_NOM     varchar(100),
  NOMEN_NOM   varchar(100),
  N_PROTOKL   varchar(100),
  N_KLEYMA    varchar(100),
  OPIS_REM    varchar(1000),
  SHTRIH      varchar(100),
  DAT_IZG     integer default 0,
  DAT_EXPL    integer default 0,
  DAT_ZAMEN   integer default 0,
  DAT_POV     integer default 0,
  DAT_REM     integer default 0,
  PERIOD      integer default 0,
  NACH_STOIM  double precision default 0,
  STOIM_POV   double precision default 0,
  STOIM_REM   double precision default 0,
  ID_FOT      integer default 0,
  CVET        integer default 0,
  POKAZ       integer default 1,
  PROV_TO     integer default 0,
  OTPEMAIL    integer default 0,
  UDAL_DT     double precision,
  constraint PK_SI_ARH primary key (ID_SIA)
);

create table TO_SI (
  ID_SI       integer not null,
  N_TO        integer not null,
  ISP_TO      integer default 0,
  DAT_TO      integer default 0,
  PER_TO      integer default 0,
  OBEM_TO     double precision default 0,
  STOIM_TO    double precision default 0,
  constraint PK_TO_SI primary key (ID_SI, N_TO)
);

create table TO_SI_ARH (
  ID_SIA      integer not null,
  N_TO        integer not null,
  ISP_TO      integer default 0,
  DAT_TO      integer default 0,
  PER_TO      integer default 0,
  OBEM_TO     double precision default 0,
  STOIM_TO    double precision default 0,
  constraint PK_TO_SI_ARH primary key (ID_SIA, N_TO)
);

create table IZMEREN (
  ID_IS       integer not null,
  ID_SI       integer not null,
  POZ         integer default 0,
  ID_NP       integer default 0,
  N_PREDEL    double precision,
  V_PREDEL    double precision,
  ID_EI       integer default 0,
  ID_KT       integer default 0,
  constraint PK_IZMEREN primary key (ID_IS)
);

create table METAL (
  ID_MT       integer not null,
  ID_SI       integer not null,
  ID_MI       integer default 0,
  GRAM        double precision default 0,
  constraint PK_METAL primary key (ID_MT)
);

create table FOTO (
  ID_FOT      integer not null,
  NAME        varchar(255),
  SIZE        integer default 0,
  NAME_VR     varchar(255),
  FOTOB       blob sub_type binary,
  constraint PK_FOTO primary key (ID_FOT)
);

create table FILE (
  ID_FL       integer not null,
  DATAFL      double precision,
  NAME        varchar(255),
  SIZE        integer default 0,
  OPIS        varchar(1000),
  NAME_VR     varchar(255),
  FILE        blob sub_type binary,
  constraint PK_FILE primary key (ID_FL)
);

create table FILES (
  ID_SI       integer not null,
  ID_FL       integer not null,
  constraint PK_FILES primary key (ID_SI, ID_FL)
);

create table SPR (
  ID          integer not null,
  TIP         integer not null,
  NAME        varchar(300),
  NOM         integer default 0,
  CVET        integer default 0,
  POKAZ       integer default 1,
  ID_COMP     integer default 0,
  DAT_IZM     double precision,
  constraint PK_SPR primary key (ID)
);

create table HOZN (
  ID_H        integer not null,
  LICO        integer default 0,
  KRATNN      varchar(200),
  ID_M        integer default 0,
  DOLZKL      varchar(200),
  FIOKL       varchar(200),
  FIOKLKR     varchar(100),
  DAT_IZM     double precision,
  constraint PK_HOZN primary key (ID_H)
);

create table MESTA (
  ID_M        integer not null,
  PRIZNAK     integer not null,
  NAZVA       varchar(300),
  DOL_RUKVD   varchar(200),
  FIO_RUKVD   varchar(200),
  FIO_RUKVDKR varchar(100),
  ADRESS      varchar(300),
  TEL         varchar(60),
  FAX         varchar(60),
  EMAIL       varchar(100),
  BANK        varchar(200),
  ADRBANK     varchar(300),
  SCHET       varchar(50),
  KSCHET      varchar(50),
  MFO         varchar(50),
  INN         varchar(50),
  KPP         varchar(50),
  BIK         varchar(50),
  OKVED       varchar(50),
  SVID_REG    varchar(100),
  PRIM        varchar(1000),
  constraint PK_MESTA primary key (ID_M)
);

create table USERS (
  ID_U        integer not null,
  ROL         integer not null,
  FIOKR       varchar(100),
  FIO         varchar(200),
  DOLZN       varchar(100),
  POLN_DOLZ   varchar(150),
  TEL         varchar(60),
  PAROL       varchar(255),
  SKIN        integer default 7,
  PRAVA       integer default 0,
  DAT_IZM     double precision,
  SPIS        blob sub_type binary,
  KART        blob sub_type binary,
  GRAF        blob sub_type binary,
  GRAFTO      blob sub_type binary,
  constraint PK_USERS primary key (ID_U)
);

create table STRPR (
  ID_SP       integer not null,
  R_IDSP      integer default 0,
  POZ         integer default 0,
  ID_MU       integer not null,
  PRIZNAK     integer not null,
  constraint PK_STRPR primary key (ID_SP)
);

create table UPR_ADM (
  ID          integer not null,
  NEVOST      integer default 180,
  MAXFLPR     integer default 3,
  BVAR        integer default 0,
  DT_IZM_SPR  double precision default 0,
  DT_IZM_HOZN double precision default 0,
  constraint PK_UPR_ADM primary key (ID)
);

create table UPR_DAN (
  ID          integer not null,
  PR          integer default 0,
  constraint PK_UPR_DAN primary key (ID)
);

create table DOP_OTCH (
  ID          integer not null,
  ISP         integer default 0,
  NAME        varchar(200),
  EXPRT       integer default 0,
  OTCH        blob sub_type binary,
  constraint PK_DOP_OTCH primary key (ID)
);

create table LOG (
  VREM        double precision,
  COMP        integer default 0,
  IDUSER      integer default 0,
  DEYSTV      integer,
  DOP         integer default 0
);

create table COMPI (
  ID          integer not null,
  NAMECOMP    varchar(255) not null,
  constraint PK_COMPI primary key (ID),
  constraint UQ_COMPI_NAMECOMP unique (NAMECOMP)
);

create table SOOB (
  KTO         integer,
  KOMU        integer,
  KOGDA       double precision,
  TEXT        blob sub_type text,
  PROCHITAL   double precision
);

/* ------------------------------------------------------------------- indexes */

/* Loading and counting a user's live instruments, the refresh by change stamp
   and deletion stamp, and the joins to owners and photographs. */
create index IX_SI_ID_U on SI (ID_U);
create index IX_SI_DAT_IZM on SI (DAT_IZM);
create index IX_SI_UDAL_DT on SI (UDAL_DT);
create index IX_SI_ID_H on SI (ID_H);
create index IX_SI_ID_FOT on SI (ID_FOT);
create index IX_SI_ID_NS on SI (ID_NS);

create index IX_SI_ARH_ID_SI on SI_ARH (ID_SI);
create index IX_SI_ARH_DAT_IZM on SI_ARH (DAT_IZM);
create index IX_SI_ARH_IDUSER on SI_ARH (IDUSER);

create index IX_IZMEREN_SI on IZMEREN (ID_SI, POZ);
create index IX_IZMEREN_NP on IZMEREN (ID_NP);
create index IX_IZMEREN_EI on IZMEREN (ID_EI);
create index IX_IZMEREN_KT on IZMEREN (ID_KT);
create index IX_METAL_SI on METAL (ID_SI);
create index IX_METAL_MI on METAL (ID_MI);
create index IX_FILES_FL on FILES (ID_FL);

/* Reference entries are read by kind in name order and re-read by stamp. */
create index IX_SPR_TIP_NAME on SPR (TIP, NAME);
create index IX_SPR_NAME on SPR (NAME);
create index IX_SPR_DAT_IZM on SPR (DAT_IZM);
create index IX_SPR_ID_COMP on SPR (ID_COMP);

create index IX_HOZN_KRATNN on HOZN (KRATNN);
create index IX_HOZN_ID_M on HOZN (ID_M);
create index IX_HOZN_DAT_IZM on HOZN (DAT_IZM);

create index IX_MESTA_PRIZNAK on MESTA (PRIZNAK);
create index IX_USERS_FIO on USERS (FIO);
create index IX_STRPR_R_IDSP on STRPR (R_IDSP, POZ);
create index IX_STRPR_ID_MU on STRPR (ID_MU, PRIZNAK);

create index IX_LOG_VREM on LOG (VREM);
create index IX_LOG_IDUSER on LOG (IDUSER);
create index IX_SOOB_KOMU on SOOB (KOMU);
create index IX_SOOB_PROCHITAL on SOOB (PROCHITAL);

/* ------------------------------------------------- server clock and computer */

set term ^ ;

/* The server's time on the program's scale: days since 30.12.1899, local wall time. */
create function VREMYA_SERVERA returns double precision
as
begin
  return cast(datediff(millisecond from timestamp '1899-12-30 00:00:00'
                       to cast('NOW' as timestamp)) as double precision) / 86400000;
end^

/* The COMPI row of the computer this connection comes from, made on first use. */
create function COMP_TEK returns integer
as
  declare variable IMYA varchar(255);
  declare variable NOMER integer;
begin
  NOMER = cast(rdb$get_context('USER_SESSION', 'VESTLN_COMP') as integer);
  if (NOMER is not null) then
    return NOMER;
  IMYA = coalesce(rdb$get_context('SYSTEM', 'CLIENT_HOST'),
                  rdb$get_context('SYSTEM', 'CLIENT_ADDRESS'), 'localhost');
  IMYA = left(IMYA, 255);
  select ID from COMPI where NAMECOMP = :IMYA into :NOMER;
  if (NOMER is null) then
  begin
    NOMER = gen_id(GEN_COMPI_ID, 1);
    begin
      insert into COMPI (ID, NAMECOMP) values (:NOMER, :IMYA);
      when any do
        NOMER = 0;    /* another connection from the same computer won the race */
    end
  end
  if (NOMER > 0) then
    rdb$set_context('USER_SESSION', 'VESTLN_COMP', NOMER);
  return NOMER;
end^

/* ------------------------------------------------------------------ triggers */

create trigger SI_BI for SI active before insert position 0
as
begin
  if (new.ID_SI is null or new.ID_SI = 0) then
    new.ID_SI = gen_id(GEN_SI_ID, 1);
  if (new.DAT_SOZD is null) then
    new.DAT_SOZD = VREMYA_SERVERA();
  if (new.DAT_IZM is null) then
    new.DAT_IZM = new.DAT_SOZD;
  new.COMP = COMP_TEK();
end^

create trigger SI_BU for SI active before update position 0
as
begin
  new.COMP = COMP_TEK();
end^

create trigger SI_ARH_BI for SI_ARH active before insert position 0
as
begin
  if (new.ID_SIA is null or new.ID_SIA = 0) then
    new.ID_SIA = gen_id(GEN_SI_ARH_ID, 1);
  new.COMP = COMP_TEK();
end^

create trigger IZMEREN_BI for IZMEREN active before insert position 0
as
begin
  if (new.ID_IS is null or new.ID_IS = 0) then
    new.ID_IS = gen_id(GEN_IZMEREN_ID, 1);
end^

create trigger METAL_BI for METAL active before insert position 0
as
begin
  if (new.ID_MT is null or new.ID_MT = 0) then
    new.ID_MT = gen_id(GEN_METAL_ID, 1);
end^

create trigger FOTO_BI for FOTO active before insert position 0
as
begin
  if (new.ID_FOT is null or new.ID_FOT = 0) then
    new.ID_FOT = gen_id(GEN_FOTO_ID, 1);
end^

create trigger FILE_BI for FILE active before insert position 0
as
begin
  if (new.ID_FL is null or new.ID_FL = 0) then
    new.ID_FL = gen_id(GEN_FILE_ID, 1);
  if (new.DATAFL is null) then
    new.DATAFL = VREMYA_SERVERA();
end^

/* A reference entry carries the time of its last change, set here when the
   writer did not set one. */
create trigger SPR_BI for SPR active before insert position 0
as
begin
  if (new.ID is null or new.ID = 0) then
    new.ID = gen_id(GEN_SPR_ID, 1);
  if (new.DAT_IZM is null) then
    new.DAT_IZM = VREMYA_SERVERA();
end^

create trigger SPR_BU for SPR active before update position 0
as
begin
  if (new.DAT_IZM is not distinct from old.DAT_IZM) then
    new.DAT_IZM = VREMYA_SERVERA();
end^

/* Owners: the row stamp and the stamp of all owners in UPR_ADM, which the
   refresh of the other users compares before it re-reads owners. */
create trigger HOZN_BI for HOZN active before insert position 0
as
begin
  if (new.ID_H is null or new.ID_H = 0) then
    new.ID_H = gen_id(GEN_HOZN_ID, 1);
  if (new.DAT_IZM is null) then
    new.DAT_IZM = VREMYA_SERVERA();
end^

create trigger HOZN_BU for HOZN active before update position 0
as
begin
  if (new.DAT_IZM is not distinct from old.DAT_IZM) then
    new.DAT_IZM = VREMYA_SERVERA();
end^

create trigger HOZN_AIUD for HOZN active after insert or update or delete position 0
as
begin
  update UPR_ADM set DT_IZM_HOZN = VREMYA_SERVERA() where ID = 3;
end^

create trigger MESTA_BI for MESTA active before insert position 0
as
begin
  if (new.ID_M is null or new.ID_M = 0) then
    new.ID_M = gen_id(GEN_MESTA_ID, 1);
end^

/* The requisites of an owner live in MESTA (PRIZNAK 7): a change there is a
   change of the owner. */
create trigger MESTA_AIUD for MESTA active after insert or update or delete position 0
as
  declare variable NOMER integer;
  declare variable PR integer;
begin
  if (deleting) then
  begin
    NOMER = old.ID_M;
    PR = old.PRIZNAK;
  end
  else
  begin
    NOMER = new.ID_M;
    PR = new.PRIZNAK;
    if (updating and old.PRIZNAK = 7) then
      PR = 7;
  end
  if (PR = 7) then
  begin
    update HOZN set DAT_IZM = VREMYA_SERVERA() where ID_M = :NOMER;
    update UPR_ADM set DT_IZM_HOZN = VREMYA_SERVERA() where ID = 3;
  end
end^

create trigger USERS_BI for USERS active before insert position 0
as
begin
  if (new.ID_U is null or new.ID_U = 0) then
    new.ID_U = gen_id(GEN_USERS_ID, 1);
end^

create trigger STRPR_BI for STRPR active before insert position 0
as
begin
  if (new.ID_SP is null or new.ID_SP = 0) then
    new.ID_SP = gen_id(GEN_STRPR_ID, 1);
end^

create trigger DOP_OTCH_BI for DOP_OTCH active before insert position 0
as
begin
  if (new.ID is null or new.ID = 0) then
    new.ID = gen_id(GEN_DOP_OTCH_ID, 1);
end^

create trigger COMPI_BI for COMPI active before insert position 0
as
begin
  if (new.ID is null or new.ID = 0) then
    new.ID = gen_id(GEN_COMPI_ID, 1);
end^

/* ---------------------------------------------------------------- procedures */

/* Archives the current state of an instrument (its SI row and maintenance rows)
   right before the caller changes it. IDPOLZ is the user making the change. */
create procedure COPYZAPSARH (ID_SI_ integer, IDPOLZ integer)
as
  declare variable ID_SIA_ integer;
begin
  if (not exists (select 1 from SI where ID_SI = :ID_SI_)) then
    exit;
  ID_SIA_ = gen_id(GEN_SI_ARH_ID, 1);
  insert into SI_ARH (ID_SIA, ID_SI, IDUSER, DAT_SOZD, DAT_IZM, ID_U, ID_H, ID_M,
      ID_NS, ID_TS, ID_KS, ID_GR, ID_KTS, ID_VI, ID_SP, ID_MU, ID_FR_OTV, ID_SS,
      ID_M_IZG, ID_M_POV, ID_VP, ID_MP, ID_FR_POV, ID_Z, ID_VK, ID_PR, ID_M_REM,
      ID_R1, ID_R2, ID_R3, PRIM, ZAV_NOM, PASPORT, INV_NOM, NOMEN_NOM, N_PROTOKL,
      N_KLEYMA, OPIS_REM, SHTRIH, DAT_IZG, DAT_EXPL, DAT_ZAMEN, DAT_POV, DAT_REM,
      PERIOD, NACH_STOIM, STOIM_POV, STOIM_REM, ID_FOT, CVET, POKAZ, PROV_TO,
      OTPEMAIL, UDAL_DT)
    select :ID_SIA_, ID_SI, :IDPOLZ, DAT_SOZD, DAT_IZM, ID_U, ID_H, ID_M,
      ID_NS, ID_TS, ID_KS, ID_GR, ID_KTS, ID_VI, ID_SP, ID_MU, ID_FR_OTV, ID_SS,
      ID_M_IZG, ID_M_POV, ID_VP, ID_MP, ID_FR_POV, ID_Z, ID_VK, ID_PR, ID_M_REM,
      ID_R1, ID_R2, ID_R3, PRIM, ZAV_NOM, PASPORT, INV_NOM, NOMEN_NOM, N_PROTOKL,
      N_KLEYMA, OPIS_REM, SHTRIH, DAT_IZG, DAT_EXPL, DAT_ZAMEN, DAT_POV, DAT_REM,
      PERIOD, NACH_STOIM, STOIM_POV, STOIM_REM, ID_FOT, CVET, POKAZ, PROV_TO,
      OTPEMAIL, UDAL_DT
    from SI where ID_SI = :ID_SI_;
  insert into TO_SI_ARH (ID_SIA, N_TO, ISP_TO, DAT_TO, PER_TO, OBEM_TO, STOIM_TO)
    select :ID_SIA_, N_TO, ISP_TO, DAT_TO, PER_TO, OBEM_TO, STOIM_TO
    from TO_SI where ID_SI = :ID_SI_;
end^

/* Puts an archived state back into the live row with its maintenance rows.
   The row keeps its identity, its creation time, the user and place it
   belongs to, its deletion mark and the day of the last e-mail notice:
   those are not part of the instrument's data. */
create procedure OTKATDAN_SI (ID_SIA_ integer)
as
  declare variable ID_SI_ integer;
begin
  select ID_SI from SI_ARH where ID_SIA = :ID_SIA_ into :ID_SI_;
  if (ID_SI_ is null) then
    exit;
  if (not exists (select 1 from SI where ID_SI = :ID_SI_)) then
    exit;
  merge into SI S
    using (select * from SI_ARH where ID_SIA = :ID_SIA_) A on S.ID_SI = A.ID_SI
    when matched then update set
      ID_H = A.ID_H, ID_NS = A.ID_NS, ID_TS = A.ID_TS, ID_KS = A.ID_KS,
      ID_GR = A.ID_GR, ID_KTS = A.ID_KTS, ID_VI = A.ID_VI, ID_SP = A.ID_SP,
      ID_MU = A.ID_MU, ID_FR_OTV = A.ID_FR_OTV, ID_SS = A.ID_SS,
      ID_M_IZG = A.ID_M_IZG, ID_M_POV = A.ID_M_POV, ID_VP = A.ID_VP, ID_MP = A.ID_MP,
      ID_FR_POV = A.ID_FR_POV, ID_Z = A.ID_Z, ID_VK = A.ID_VK, ID_PR = A.ID_PR,
      ID_M_REM = A.ID_M_REM, ID_R1 = A.ID_R1, ID_R2 = A.ID_R2, ID_R3 = A.ID_R3,
      PRIM = A.PRIM, ZAV_NOM = A.ZAV_NOM, PASPORT = A.PASPORT, INV_NOM = A.INV_NOM,
      NOMEN_NOM = A.NOMEN_NOM, N_PROTOKL = A.N_PROTOKL, N_KLEYMA = A.N_KLEYMA,
      OPIS_REM = A.OPIS_REM, SHTRIH = A.SHTRIH, DAT_IZG = A.DAT_IZG,
      DAT_EXPL = A.DAT_EXPL, DAT_ZAMEN = A.DAT_ZAMEN, DAT_POV = A.DAT_POV,
      DAT_REM = A.DAT_REM, PERIOD = A.PERIOD, NACH_STOIM = A.NACH_STOIM,
      STOIM_POV = A.STOIM_POV, STOIM_REM = A.STOIM_REM, ID_FOT = A.ID_FOT,
      CVET = A.CVET, POKAZ = A.POKAZ, PROV_TO = A.PROV_TO, DAT_IZM = VREMYA_SERVERA();
  delete from TO_SI where ID_SI = :ID_SI_;
  insert into TO_SI (ID_SI, N_TO, ISP_TO, DAT_TO, PER_TO, OBEM_TO, STOIM_TO)
    select :ID_SI_, N_TO, ISP_TO, DAT_TO, PER_TO, OBEM_TO, STOIM_TO
    from TO_SI_ARH where ID_SIA = :ID_SIA_;
end^

/* Marks a change of the reference entries for the other users' refresh. */
create procedure IZM_SPR
as
begin
  update UPR_ADM set DT_IZM_SPR = VREMYA_SERVERA() where ID = 3;
end^

set term ; ^

commit;

/* ----------------------------------------------------------------- seed rows */

insert into UPR_ADM (ID, NEVOST, MAXFLPR, BVAR, DT_IZM_SPR, DT_IZM_HOZN)
  values (3, 180, 3, 16412, 0, 0);   /* exports allowed: bits 2, 3, 4, 14 */

insert into MESTA (ID_M, PRIZNAK, NAZVA) values (3, 1, 'Предприятие');

insert into USERS (ID_U, ROL, FIOKR, FIO, DOLZN, PAROL, SKIN, PRAVA, DAT_IZM)
  values (3, 3, 'Администратор', 'Администратор', 'Администратор',
    '$argon2id$v=19$m=65536,t=2,p=1$Z1CbR4tlxOh+7Vgs3lzXkw$GhyxF7mkDuP+PBdXUk0XWVd8+ZYnrtYTj67BrlWJba4',
    7, 2147483647, 0);

/* The enterprise at the top of the structure, the administrator inside it. */
insert into STRPR (ID_SP, R_IDSP, POZ, ID_MU, PRIZNAK) values (3, 0, 0, 3, 2);
insert into STRPR (ID_SP, R_IDSP, POZ, ID_MU, PRIZNAK) values (4, 3, 1, 3, 1);

/* Server ids start above the seed rows. */
set generator GEN_MESTA_ID to 3;
set generator GEN_USERS_ID to 3;
set generator GEN_STRPR_ID to 4;
set generator GEN_HOZN_ID to 3;
set generator GEN_DOP_OTCH_ID to 3;
set generator GEN_SPR_ID to 3;
set generator GEN_SI_ID to 3;
set generator GEN_SI_ARH_ID to 3;
set generator GEN_IZMEREN_ID to 3;
set generator GEN_METAL_ID to 3;
set generator GEN_FOTO_ID to 3;
set generator GEN_FILE_ID to 3;

commit;
