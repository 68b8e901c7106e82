-- Parameter database of Velmora: every parameter the program can record, how its raw bytes
-- become a value or a text, the calculated parameters and the VIN patterns.
-- Build it with: sqlite3 diags.db < data/diags.sql (the build masks the result as diags.dbe).
-- See data/README.md for the sources of the values and the address conventions.

PRAGMA foreign_keys = ON;
BEGIN TRANSACTION;

CREATE TABLE Version (
    DATE TEXT NOT NULL                      -- date of this database, YYYY-MM-DD
);

-- One row per parameter and set. The program keys a parameter by (ParamAddr, ModuleName, SetName).
CREATE TABLE Parameters (
    Id            INTEGER PRIMARY KEY,      -- referred to by param_to_conv.ParameterID
    ModuleName    TEXT    NOT NULL,         -- module that answers: PCM, TCM, SPAMMED or an accessory
    ParamAddr     INTEGER NOT NULL,         -- address (see data/README.md for the ranges)
    Acronym       TEXT    NOT NULL,         -- short name; calculated parameters name their inputs by it
    AltAcronym    TEXT    NOT NULL DEFAULT '',  -- replaces Description as the label when set
    Description   TEXT    NOT NULL DEFAULT '',  -- full name
    Size          INTEGER NOT NULL,         -- raw size in bytes, 1 to 5
    Sign          INTEGER NOT NULL DEFAULT 0,   -- 1 when the raw value is signed
    ModuleSection TEXT    NOT NULL DEFAULT '',  -- group of the parameter tree
    QuantityType  TEXT    NOT NULL,         -- UNM, SNM, FLT, ENM, BLN or PKT
    Priority      INTEGER NOT NULL,         -- 1 or more: frequently used; 0: infrequently used
    DefaultUnits  TEXT    NOT NULL DEFAULT '',
    ReadType      TEXT    NOT NULL,         -- PID, DMR, SYNTH, SENSOR or SPAMMED
    RavlAcronym   TEXT    NOT NULL DEFAULT '',  -- name as the tuner shows it
    SetName       TEXT    NOT NULL,
    Packed        INTEGER NOT NULL DEFAULT 0,   -- bit position of a value taken out of a packed one
    PackedSize    INTEGER NOT NULL DEFAULT 0,   -- its bit count
    BitSupport    INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ParametersByKey ON Parameters (ParamAddr, ModuleName, SetName);
CREATE INDEX ParametersBySet ON Parameters (SetName, ParamAddr);

-- Calculated parameters: PID is the ParamAddr of the SYNTH row.
CREATE TABLE tblCalcPid (
    PID        INTEGER PRIMARY KEY,
    Expression TEXT NOT NULL
);

-- Inputs of a calculated parameter: Source is the Acronym of the parameter a variable stands for.
-- A row whose Variable is 'DEP' only records a dependency and names no variable.
CREATE TABLE tblCalcPidVar (
    PID         INTEGER NOT NULL REFERENCES tblCalcPid (PID),
    Variable    TEXT    NOT NULL,
    Source      TEXT    NOT NULL,
    SourceType  TEXT    NOT NULL DEFAULT '',    -- ReadType of the source
    DepMaskByte INTEGER NOT NULL DEFAULT 0,
    DepSupport  INTEGER NOT NULL DEFAULT 1,     -- 1: the input must be supported
    PRIMARY KEY (PID, Variable)
);

-- Conversion rows of a parameter, applied in id order: the signed raw value is shifted right by
-- Shift, then ANDed with Mask (hexadecimal text; '0' means no mask), then handed to the converter.
CREATE TABLE param_to_conv (
    id          INTEGER PRIMARY KEY,
    ParameterID INTEGER NOT NULL REFERENCES Parameters (Id),
    Mask        TEXT    NOT NULL DEFAULT '0',
    Shift       INTEGER NOT NULL DEFAULT 0,
    Description TEXT    NOT NULL DEFAULT '',    -- label of the field in a packed parameter
    ConverterID INTEGER NOT NULL REFERENCES converters (id)
);
CREATE INDEX ParamToConvByParameter ON param_to_conv (ParameterID, id);

-- A converter: value = raw; rejected outside StateLow..StateHigh (when both are set); then
-- value * Multiplier (when not 0), / Divisor (when not 0), + Offset (when not 0); rejected outside
-- FromValue..ToValue (when both are set and differ). Display replaces the number by a text,
-- Alternate_Display replaces Display.
CREATE TABLE converters (
    id                    INTEGER PRIMARY KEY,
    Offset                REAL    NOT NULL DEFAULT 0,
    Multiplier            REAL    NOT NULL DEFAULT 0,
    Divisor               REAL    NOT NULL DEFAULT 0,
    QuantityType          TEXT    NOT NULL,
    Unit                  TEXT    NOT NULL DEFAULT '',
    StateLow              INTEGER,
    StateHigh             INTEGER,
    Display               TEXT,
    Alternate_Display     TEXT,
    Latch                 INTEGER NOT NULL DEFAULT 0,
    Alternate_Description TEXT,
    FromValue             REAL,
    ToValue               REAL
);

-- VIN positions 1 to 10 ('*' matches any character; position 10 is the model year). The pattern
-- with the fewest wildcards wins; among equals the earlier row wins.
CREATE TABLE vins (
    Pattern TEXT NOT NULL,
    Year    TEXT NOT NULL,
    Make    TEXT NOT NULL,
    Model   TEXT NOT NULL
);
CREATE INDEX VinsByPattern ON vins (Pattern);

INSERT INTO Version (DATE) VALUES ('2026-12-14');

-- ===== converters =====
INSERT INTO converters (id, Offset, Multiplier, Divisor, QuantityType, Unit, StateLow, StateHigh, Display, Alternate_Display, Latch, Alternate_Description, FromValue, ToValue) VALUES
    -- Whole-value scalings shared by many parameters
    (1, 0, 100, 255, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- A*100/255
    (2, -40, 0, 0, 'UNM', 'C', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- A-40
    (3, -100, 100, 128, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (A-128)*100/128
    (4, 0, 3, 0, 'UNM', 'kPa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- A*3
    (5, 0, 0, 0, 'UNM', 'kPa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- A
    (6, 0, 0, 4, 'UNM', 'rpm', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256A+B)/4
    (7, 0, 0, 0, 'UNM', 'kph', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- A
    (8, -64, 0, 2, 'UNM', 'deg', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- A/2-64
    (9, 0, 0, 100, 'UNM', 'g/s', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256A+B)/100
    (10, 0, 0, 0, 'UNM', 's', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- 256A+B
    (11, 0, 0, 0, 'UNM', 'km', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- 256A+B
    (12, 0, 0.079, 0, 'UNM', 'kPa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256A+B)*0.079
    (13, 0, 10, 0, 'UNM', 'kPa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256A+B)*10
    (14, 0, 0, 0, 'UNM', 'count', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- A
    (15, 0, 0, 4, 'SNM', 'Pa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- signed (256A+B)/4
    (16, -40, 0, 10, 'UNM', 'C', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256A+B)/10-40
    (17, 0, 0, 1000, 'UNM', 'V', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256A+B)/1000
    (18, 0, 2, 65536, 'UNM', 'lambda', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256A+B)*2/65536
    (19, 0, 0, 0, 'UNM', 'min', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- 256A+B
    (20, 0, 0, 200, 'UNM', 'kPa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256A+B)/200
    (21, -32767, 0, 0, 'UNM', 'Pa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256A+B)-32767
    (22, -210, 0, 128, 'UNM', 'deg', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256A+B)/128-210
    (23, 0, 0, 20, 'UNM', 'L/h', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256A+B)/20
    (24, -125, 0, 0, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- A-125
    (25, 0, 0, 0, 'UNM', 'Nm', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- 256A+B
    (26, 0, 0, 32, 'UNM', 'mg', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256A+B)/32
    (27, 0, 0, 10, 'UNM', 'km', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- ABCD/10
    (28, 0, 0, 5, 'UNM', 'kg/h', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256A+B)/5
    (29, 0, 10, 0, 'UNM', 'g/s', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- A*10
    (30, 0, 0, 2, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- B/2
    (31, 0, 0, 0, 'UNM', '', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- raw code
    (32, 0, 0, 0, 'BLN', '', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- single bit as a truth value
    -- States of single bits; the label comes from the param_to_conv row
    (100, 0, 0, 0, 'BLN', '', 1, 1, 'On', NULL, 0, NULL, NULL, NULL),
    (101, 0, 0, 0, 'BLN', '', 0, 0, 'Off', NULL, 0, NULL, NULL, NULL),
    (102, 0, 0, 0, 'BLN', '', 1, 1, 'Yes', NULL, 0, NULL, NULL, NULL),
    (103, 0, 0, 0, 'BLN', '', 0, 0, 'No', NULL, 0, NULL, NULL, NULL),
    (104, 0, 0, 0, 'BLN', '', 1, 1, 'Present', NULL, 0, NULL, NULL, NULL),
    (105, 0, 0, 0, 'BLN', '', 0, 0, 'Park/Neutral', NULL, 0, NULL, NULL, NULL),
    (106, 0, 0, 0, 'BLN', '', 1, 1, 'Drive', NULL, 0, NULL, NULL, NULL),
    (107, 0, 0, 0, 'BLN', '', 0, 0, 'Neutral', NULL, 0, NULL, NULL, NULL),
    (108, 0, 0, 0, 'BLN', '', 1, 1, 'In gear', NULL, 0, NULL, NULL, NULL),
    -- Fields of packed SAE PIDs and SAE enumerations
    (200, 0, 0, 0, 'UNM', '', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- A bits 0-6
    (201, 0, 0, 0, 'ENM', '', 0, 0, 'Spark', NULL, 0, NULL, NULL, NULL),  -- $01 ignition type
    (202, 0, 0, 0, 'ENM', '', 1, 1, 'Compression', NULL, 0, NULL, NULL, NULL),  -- $01 ignition type
    (203, 0, 0, 0, 'ENM', '', 0, 0, 'Not supported', NULL, 0, NULL, NULL, NULL),  -- $01 misfire monitor
    (204, 0, 0, 0, 'ENM', '', 1, 1, 'Complete', NULL, 0, NULL, NULL, NULL),  -- $01/$41 misfire monitor
    (205, 0, 0, 0, 'ENM', '', 17, 17, 'Incomplete', NULL, 0, NULL, NULL, NULL),  -- $01/$41 misfire monitor
    (206, 0, 0, 0, 'ENM', '', 0, 0, 'Disabled', NULL, 0, NULL, NULL, NULL),  -- $41 misfire monitor
    (207, 0, 0, 0, 'ENM', '', 0, 0, 'Not supported', NULL, 0, NULL, NULL, NULL),  -- $01 fuelsys monitor
    (208, 0, 0, 0, 'ENM', '', 1, 1, 'Complete', NULL, 0, NULL, NULL, NULL),  -- $01/$41 fuelsys monitor
    (209, 0, 0, 0, 'ENM', '', 17, 17, 'Incomplete', NULL, 0, NULL, NULL, NULL),  -- $01/$41 fuelsys monitor
    (210, 0, 0, 0, 'ENM', '', 0, 0, 'Disabled', NULL, 0, NULL, NULL, NULL),  -- $41 fuelsys monitor
    (211, 0, 0, 0, 'ENM', '', 0, 0, 'Not supported', NULL, 0, NULL, NULL, NULL),  -- $01 comp monitor
    (212, 0, 0, 0, 'ENM', '', 1, 1, 'Complete', NULL, 0, NULL, NULL, NULL),  -- $01/$41 comp monitor
    (213, 0, 0, 0, 'ENM', '', 17, 17, 'Incomplete', NULL, 0, NULL, NULL, NULL),  -- $01/$41 comp monitor
    (214, 0, 0, 0, 'ENM', '', 0, 0, 'Disabled', NULL, 0, NULL, NULL, NULL),  -- $41 comp monitor
    (215, 0, 0, 0, 'ENM', '', 0, 0, 'Motor off', NULL, 0, NULL, NULL, NULL),  -- $03 fuel system 1
    (216, 0, 0, 0, 'ENM', '', 1, 1, 'Open loop, engine temperature too low', NULL, 0, NULL, NULL, NULL),  -- $03 fuel system 1
    (217, 0, 0, 0, 'ENM', '', 2, 2, 'Closed loop, using oxygen sensor feedback', NULL, 0, NULL, NULL, NULL),  -- $03 fuel system 1
    (218, 0, 0, 0, 'ENM', '', 4, 4, 'Open loop due to engine load or deceleration fuel cut', NULL, 0, NULL, NULL, NULL),  -- $03 fuel system 1
    (219, 0, 0, 0, 'ENM', '', 8, 8, 'Open loop due to system failure', NULL, 0, NULL, NULL, NULL),  -- $03 fuel system 1
    (220, 0, 0, 0, 'ENM', '', 16, 16, 'Closed loop, fault in the oxygen sensor feedback', NULL, 0, NULL, NULL, NULL),  -- $03 fuel system 1
    (221, 0, 0, 0, 'ENM', '', 1, 1, 'Open loop, engine temperature too low', NULL, 0, NULL, NULL, NULL),  -- $03 fuel system 2
    (222, 0, 0, 0, 'ENM', '', 2, 2, 'Closed loop, using oxygen sensor feedback', NULL, 0, NULL, NULL, NULL),  -- $03 fuel system 2
    (223, 0, 0, 0, 'ENM', '', 4, 4, 'Open loop due to engine load or deceleration fuel cut', NULL, 0, NULL, NULL, NULL),  -- $03 fuel system 2
    (224, 0, 0, 0, 'ENM', '', 8, 8, 'Open loop due to system failure', NULL, 0, NULL, NULL, NULL),  -- $03 fuel system 2
    (225, 0, 0, 0, 'ENM', '', 16, 16, 'Closed loop, fault in the oxygen sensor feedback', NULL, 0, NULL, NULL, NULL),  -- $03 fuel system 2
    (226, 0, 0, 0, 'ENM', '', 1, 1, 'Upstream of the catalytic converter', NULL, 0, NULL, NULL, NULL),  -- $12
    (227, 0, 0, 0, 'ENM', '', 2, 2, 'Downstream of the catalytic converter', NULL, 0, NULL, NULL, NULL),  -- $12
    (228, 0, 0, 0, 'ENM', '', 4, 4, 'From the outside atmosphere or off', NULL, 0, NULL, NULL, NULL),  -- $12
    (229, 0, 0, 0, 'ENM', '', 8, 8, 'Pump commanded on for diagnostics', NULL, 0, NULL, NULL, NULL),  -- $12
    (230, 0, 0, 0, 'ENM', '', 1, 1, 'OBD-II as defined by CARB', NULL, 0, NULL, NULL, NULL),  -- $1C
    (231, 0, 0, 0, 'ENM', '', 2, 2, 'OBD as defined by the EPA', NULL, 0, NULL, NULL, NULL),  -- $1C
    (232, 0, 0, 0, 'ENM', '', 3, 3, 'OBD and OBD-II', NULL, 0, NULL, NULL, NULL),  -- $1C
    (233, 0, 0, 0, 'ENM', '', 4, 4, 'OBD-I', NULL, 0, NULL, NULL, NULL),  -- $1C
    (234, 0, 0, 0, 'ENM', '', 5, 5, 'Not OBD compliant', NULL, 0, NULL, NULL, NULL),  -- $1C
    (235, 0, 0, 0, 'ENM', '', 6, 6, 'EOBD (Europe)', NULL, 0, NULL, NULL, NULL),  -- $1C
    (236, 0, 0, 0, 'ENM', '', 7, 7, 'EOBD and OBD-II', NULL, 0, NULL, NULL, NULL),  -- $1C
    (237, 0, 0, 0, 'ENM', '', 8, 8, 'EOBD and OBD', NULL, 0, NULL, NULL, NULL),  -- $1C
    (238, 0, 0, 0, 'ENM', '', 9, 9, 'EOBD, OBD and OBD-II', NULL, 0, NULL, NULL, NULL),  -- $1C
    (239, 0, 0, 0, 'ENM', '', 10, 10, 'JOBD (Japan)', NULL, 0, NULL, NULL, NULL),  -- $1C
    (240, 0, 0, 0, 'ENM', '', 11, 11, 'JOBD and OBD-II', NULL, 0, NULL, NULL, NULL),  -- $1C
    (241, 0, 0, 0, 'ENM', '', 12, 12, 'JOBD and EOBD', NULL, 0, NULL, NULL, NULL),  -- $1C
    (242, 0, 0, 0, 'ENM', '', 13, 13, 'JOBD, EOBD and OBD-II', NULL, 0, NULL, NULL, NULL),  -- $1C
    (243, 0, 0, 0, 'ENM', '', 17, 17, 'Engine Manufacturer Diagnostics (EMD)', NULL, 0, NULL, NULL, NULL),  -- $1C
    (244, 0, 0, 0, 'ENM', '', 18, 18, 'Engine Manufacturer Diagnostics Enhanced (EMD+)', NULL, 0, NULL, NULL, NULL),  -- $1C
    (245, 0, 0, 0, 'ENM', '', 19, 19, 'Heavy Duty On-Board Diagnostics (Child/Partial)', NULL, 0, NULL, NULL, NULL),  -- $1C
    (246, 0, 0, 0, 'ENM', '', 20, 20, 'Heavy Duty On-Board Diagnostics', NULL, 0, NULL, NULL, NULL),  -- $1C
    (247, 0, 0, 0, 'ENM', '', 21, 21, 'World Wide Harmonized OBD', NULL, 0, NULL, NULL, NULL),  -- $1C
    (248, 0, 0, 0, 'ENM', '', 23, 23, 'Heavy Duty Euro OBD Stage I without NOx control', NULL, 0, NULL, NULL, NULL),  -- $1C
    (249, 0, 0, 0, 'ENM', '', 24, 24, 'Heavy Duty Euro OBD Stage I with NOx control', NULL, 0, NULL, NULL, NULL),  -- $1C
    (250, 0, 0, 0, 'ENM', '', 25, 25, 'Heavy Duty Euro OBD Stage II without NOx control', NULL, 0, NULL, NULL, NULL),  -- $1C
    (251, 0, 0, 0, 'ENM', '', 26, 26, 'Heavy Duty Euro OBD Stage II with NOx control', NULL, 0, NULL, NULL, NULL),  -- $1C
    (252, 0, 0, 0, 'ENM', '', 28, 28, 'Brazil OBD Phase 1', NULL, 0, NULL, NULL, NULL),  -- $1C
    (253, 0, 0, 0, 'ENM', '', 29, 29, 'Brazil OBD Phase 2', NULL, 0, NULL, NULL, NULL),  -- $1C
    (254, 0, 0, 0, 'ENM', '', 30, 30, 'Korean OBD', NULL, 0, NULL, NULL, NULL),  -- $1C
    (255, 0, 0, 0, 'ENM', '', 31, 31, 'India OBD I', NULL, 0, NULL, NULL, NULL),  -- $1C
    (256, 0, 0, 0, 'ENM', '', 32, 32, 'India OBD II', NULL, 0, NULL, NULL, NULL),  -- $1C
    (257, 0, 0, 0, 'ENM', '', 33, 33, 'Heavy Duty Euro OBD Stage VI', NULL, 0, NULL, NULL, NULL),  -- $1C
    (258, 0, 0, 0, 'ENM', '', 0, 0, 'Not available', NULL, 0, NULL, NULL, NULL),  -- $51
    (259, 0, 0, 0, 'ENM', '', 1, 1, 'Gasoline', NULL, 0, NULL, NULL, NULL),  -- $51
    (260, 0, 0, 0, 'ENM', '', 2, 2, 'Methanol', NULL, 0, NULL, NULL, NULL),  -- $51
    (261, 0, 0, 0, 'ENM', '', 3, 3, 'Ethanol', NULL, 0, NULL, NULL, NULL),  -- $51
    (262, 0, 0, 0, 'ENM', '', 4, 4, 'Diesel', NULL, 0, NULL, NULL, NULL),  -- $51
    (263, 0, 0, 0, 'ENM', '', 5, 5, 'LPG', NULL, 0, NULL, NULL, NULL),  -- $51
    (264, 0, 0, 0, 'ENM', '', 6, 6, 'CNG', NULL, 0, NULL, NULL, NULL),  -- $51
    (265, 0, 0, 0, 'ENM', '', 7, 7, 'Propane', NULL, 0, NULL, NULL, NULL),  -- $51
    (266, 0, 0, 0, 'ENM', '', 8, 8, 'Electric', NULL, 0, NULL, NULL, NULL),  -- $51
    (267, 0, 0, 0, 'ENM', '', 9, 9, 'Bifuel running gasoline', NULL, 0, NULL, NULL, NULL),  -- $51
    (268, 0, 0, 0, 'ENM', '', 10, 10, 'Bifuel running methanol', NULL, 0, NULL, NULL, NULL),  -- $51
    (269, 0, 0, 0, 'ENM', '', 11, 11, 'Bifuel running ethanol', NULL, 0, NULL, NULL, NULL),  -- $51
    (270, 0, 0, 0, 'ENM', '', 12, 12, 'Bifuel running LPG', NULL, 0, NULL, NULL, NULL),  -- $51
    (271, 0, 0, 0, 'ENM', '', 13, 13, 'Bifuel running CNG', NULL, 0, NULL, NULL, NULL),  -- $51
    (272, 0, 0, 0, 'ENM', '', 14, 14, 'Bifuel running propane', NULL, 0, NULL, NULL, NULL),  -- $51
    (273, 0, 0, 0, 'ENM', '', 15, 15, 'Bifuel running electricity', NULL, 0, NULL, NULL, NULL),  -- $51
    (274, 0, 0, 0, 'ENM', '', 16, 16, 'Bifuel running electric and combustion engine', NULL, 0, NULL, NULL, NULL),  -- $51
    (275, 0, 0, 0, 'ENM', '', 17, 17, 'Hybrid gasoline', NULL, 0, NULL, NULL, NULL),  -- $51
    (276, 0, 0, 0, 'ENM', '', 18, 18, 'Hybrid ethanol', NULL, 0, NULL, NULL, NULL),  -- $51
    (277, 0, 0, 0, 'ENM', '', 19, 19, 'Hybrid diesel', NULL, 0, NULL, NULL, NULL),  -- $51
    (278, 0, 0, 0, 'ENM', '', 20, 20, 'Hybrid electric', NULL, 0, NULL, NULL, NULL),  -- $51
    (279, 0, 0, 0, 'ENM', '', 21, 21, 'Hybrid running electric and combustion engine', NULL, 0, NULL, NULL, NULL),  -- $51
    (280, 0, 0, 0, 'ENM', '', 22, 22, 'Hybrid regenerative', NULL, 0, NULL, NULL, NULL),  -- $51
    (281, 0, 0, 0, 'ENM', '', 23, 23, 'Bifuel running diesel', NULL, 0, NULL, NULL, NULL),  -- $51
    (282, 0, 0, 200, 'UNM', 'V', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- A/200
    (283, -100, 100, 128, 'UNM', '%', 0, 254, NULL, NULL, 0, NULL, NULL, NULL),  -- (B-128)*100/128, B=$FF means not used
    (284, 0, 0, 0, 'ENM', '', 255, 255, 'Not used', NULL, 0, NULL, NULL, NULL),  -- $14-$1B: B = $FF
    (285, 0, 2, 65536, 'UNM', 'lambda', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256A+B)*2/65536
    (286, 0, 8, 65536, 'UNM', 'V', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256C+D)*8/65536
    (287, -128, 0, 256, 'UNM', 'mA', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256C+D)/256-128
    (288, 0, 0, 0, 'UNM', 'ratio', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- A
    (289, 0, 0, 0, 'UNM', 'V', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- B
    (290, 0, 0, 0, 'UNM', 'mA', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- C
    (291, 0, 10, 0, 'UNM', 'kPa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- D*10
    (292, -100, 100, 128, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (X-128)*100/128
    (293, -100, 100, 128, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (X-128)*100/128
    (294, -100, 100, 128, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (X-128)*100/128
    (295, -100, 100, 128, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (X-128)*100/128
    (296, -125, 0, 0, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X-125
    (297, -125, 0, 0, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X-125
    (298, -125, 0, 0, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X-125
    (299, -125, 0, 0, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X-125
    (300, -125, 0, 0, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X-125
    (301, 0, 0, 32, 'UNM', 'g/s', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256B+C)/32
    (302, 0, 0, 32, 'UNM', 'g/s', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256D+E)/32
    (303, 0, 0, 32, 'UNM', 'kPa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256B+C)/32
    (304, 0, 0, 32, 'UNM', 'kPa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256D+E)/32
    (305, -40, 0, 0, 'UNM', 'C', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- B-40
    (306, -40, 0, 0, 'UNM', 'C', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- C-40
    (307, 0, 100, 255, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X*100/255
    (308, 0, 100, 255, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X*100/255
    (309, 0, 100, 255, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X*100/255
    (310, 0, 100, 255, 'UNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X*100/255
    (311, -40, 0, 0, 'UNM', 'C', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X-40
    (312, -40, 0, 0, 'UNM', 'C', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X-40
    (313, -40, 0, 0, 'UNM', 'C', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X-40
    (314, -40, 0, 0, 'UNM', 'C', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X-40
    (315, 0, 0, 0, 'UNM', 'kPa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- B
    (316, 0, 0, 0, 'UNM', 'kPa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- C
    (317, 0, 0, 100, 'UNM', 'kPa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256B+C)/100
    (318, 0, 0, 100, 'UNM', 'kPa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256D+E)/100
    (319, 0, 10, 0, 'UNM', 'rpm', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256B+C)*10
    (320, 0, 10, 0, 'UNM', 'rpm', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256D+E)*10
    (321, 0, 0.0125, 0, 'UNM', 'mg/m3', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256B+C)*0.0125
    (322, 0, 0.0125, 0, 'UNM', 'mg/m3', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256D+E)*0.0125
    (323, 0, 0, 50, 'UNM', 'g/s', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256A+B)/50
    (324, 0, 0, 50, 'UNM', 'g/s', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256C+D)/50
    (325, 0, 0, 0, 'UNM', '', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- B bits 4-7
    (326, 0, 0, 1000, 'UNM', 'ratio', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- (256C+D)/1000
    -- Calculated parameters
    (500, 0, 0, 0, 'SNM', 'kPa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- single-precision value as delivered
    (501, 0, 0, 0, 'UNM', 'l/min', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- single-precision value as delivered
    (502, 0, 0, 0, 'UNM', 'mpg', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- single-precision value as delivered
    (503, 0, 0, 0, 'UNM', 'hp', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- single-precision value as delivered
    (504, 0, 0, 0, 'SNM', 'Nm', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- single-precision value as delivered
    (505, 0, 0, 0, 'UNM', 'count', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- DTC count taken out of $01
    -- Manufacturer samples
    (600, 0, 0, 0, 'UNM', 'rpm', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X
    (601, 0, 0, 0, 'SNM', 'rpm', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- signed X
    (602, 0, 0, 2, 'SNM', 'deg', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- signed X/2
    (603, 0, 0, 64, 'SNM', 'deg', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- signed X/64
    (604, 0, 0, 10, 'UNM', 'deg', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X/10
    (605, 0, 0, 10, 'UNM', 'Hz', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X/10
    (606, 0, 0, 0, 'UNM', 'uSec', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- 1 microsecond per bit; only Injec PW records use it
    (607, 0, 0, 1000, 'UNM', 'ms', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X/1000
    (608, 0, 0, 0, 'UNM', 'g/s', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- single-precision value
    (609, 0, 0, 100, 'UNM', 'mm3', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X/100
    (610, 0, 0, 10, 'UNM', 'mg', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X/10
    (611, 0, 0, 0, 'SNM', 'Nm', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- single-precision value
    (612, 0, 0, 0, 'UNM', 'lambda', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- single-precision value
    (613, 0, 0, 10, 'UNM', 'kPa', NULL, NULL, NULL, NULL, 0, NULL, 0, 500),  -- X/10 while 0..500 kPa
    (614, 0, 0, 0, 'ENM', '', 65535, 65535, 'Sensor fault', NULL, 0, NULL, NULL, NULL),  -- exhaust back pressure
    (615, 0, 0, 16, 'SNM', 'C', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- signed X/16
    (616, 0, 0, 10, 'UNM', 'V', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X/10
    (617, 0, 100, 128, 'SNM', '%', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- signed X*100/128
    (618, 0, 0, 10, 'UNM', 'AFR', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X/10
    (619, 0, 0, 0, 'UNM', 'C', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X
    (620, 0, 0, 10, 'UNM', 'kPa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL),  -- X/10
    (621, 0, 0, 0, 'ENM', '', 0, 0, 'Open loop', NULL, 0, NULL, NULL, NULL),  -- fuel control mode
    (622, 0, 0, 0, 'ENM', '', 1, 1, 'Closed loop', NULL, 0, NULL, NULL, NULL),  -- fuel control mode
    (623, 0, 0, 0, 'ENM', '', 2, 2, 'Power enrichment', NULL, 0, NULL, NULL, NULL),  -- fuel control mode
    (624, 0, 0, 0, 'ENM', '', 3, 3, 'Decel fuel cut-off', NULL, 0, NULL, NULL, NULL),  -- fuel control mode
    (625, 0, 0, 0, 'ENM', '', 4, 4, 'Warm-up enrichment', NULL, 0, NULL, NULL, NULL),  -- fuel control mode
    (626, 0, 0, 0, 'ENM', '', 0, 0, 'Inactive', NULL, 0, NULL, NULL, NULL),  -- filter regeneration
    (627, 0, 0, 0, 'ENM', '', 1, 1, 'Requested', NULL, 0, NULL, NULL, NULL),  -- filter regeneration
    (628, 0, 0, 0, 'ENM', '', 2, 2, 'Active', NULL, 0, NULL, NULL, NULL),  -- filter regeneration
    (629, 0, 0, 0, 'ENM', '', 3, 3, 'Complete', NULL, 0, NULL, NULL, NULL),  -- filter regeneration
    (630, 0, 0, 0, 'ENM', '', 0, 0, 'Idle governor', NULL, 0, NULL, NULL, NULL),  -- fuelling mode
    (631, 0, 0, 0, 'ENM', '', 1, 1, 'Road speed governor', NULL, 0, NULL, NULL, NULL),  -- fuelling mode
    (632, 0, 0, 0, 'ENM', '', 2, 2, 'Cruise', NULL, 0, NULL, NULL, NULL),  -- fuelling mode
    (633, 0, 0, 0, 'ENM', '', 3, 3, 'Torque limit', NULL, 0, NULL, NULL, NULL),  -- fuelling mode
    (634, 0, 0, 0, 'ENM', '', 0, 0, 'OL', 'Open Loop', 0, NULL, NULL, NULL),  -- fuel system mode
    (635, 0, 0, 0, 'ENM', '', 1, 1, 'CL', 'Closed Loop', 0, NULL, NULL, NULL),  -- fuel system mode
    (636, 0, 0, 0, 'ENM', '', 2, 2, 'OL-DRV', 'Open Loop Drive', 0, NULL, NULL, NULL),  -- fuel system mode
    (637, 0, 0, 0, 'ENM', '', 3, 3, 'CL-DRV', 'Closed Loop Drive', 0, NULL, NULL, NULL),  -- fuel system mode
    (638, 0, 0, 0, 'ENM', '', 0, 0, 'Stopped', NULL, 0, NULL, NULL, NULL),  -- cooling fan
    (639, 0, 0, 0, 'ENM', '', 1, 1, 'Low speed', NULL, 0, NULL, NULL, NULL),  -- cooling fan
    (640, 0, 0, 0, 'ENM', '', 2, 2, 'High speed', NULL, 0, NULL, NULL, NULL),  -- cooling fan
    (641, 0, 0, 0, 'ENM', '', 0, 0, 'Park', NULL, 0, NULL, NULL, NULL),  -- gear selector
    (642, 0, 0, 0, 'ENM', '', 1, 1, 'Reverse', NULL, 0, NULL, NULL, NULL),  -- gear selector
    (643, 0, 0, 0, 'ENM', '', 2, 2, 'Neutral', NULL, 0, NULL, NULL, NULL),  -- gear selector
    (644, 0, 0, 0, 'ENM', '', 3, 3, 'Drive', NULL, 0, NULL, NULL, NULL),  -- gear selector
    (645, 0, 0, 0, 'ENM', '', 4, 4, 'Manual', NULL, 0, NULL, NULL, NULL);  -- gear selector

-- ===== set SAE =====

INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, AltAcronym, Description, Size, Sign, ModuleSection, QuantityType, Priority, DefaultUnits, ReadType, RavlAcronym, SetName, Packed, PackedSize, BitSupport) VALUES
    (1001, 'PCM', 0x00000001, 'MONSTAT', '', 'Monitor status since DTCs cleared', 4, 0, 'Status', 'PKT', 1, '', 'PID', 'MIL/DTC', 'SAE', 0, 0, 0),  -- MIL = bit 31, DTC count = bits 24-30, ignition type = bit 19, continuous monitors in byte B
    (1003, 'PCM', 0x00000003, 'FUELSYS', '', 'Fuel system status', 2, 0, 'Fuel', 'PKT', 1, '', 'PID', 'Fuel Sys', 'SAE', 0, 0, 0),  -- A = fuel system 1, B = fuel system 2 (0: no second system, nothing shown)
    (1004, 'PCM', 0x00000004, 'LOAD_PCT', '', 'Calculated engine load', 1, 0, 'Engine', 'UNM', 2, '%', 'PID', 'Load', 'SAE', 0, 0, 0),
    (1005, 'PCM', 0x00000005, 'ECT', '', 'Engine coolant temperature', 1, 0, 'Engine', 'UNM', 2, 'C', 'PID', 'ECT', 'SAE', 0, 0, 0),
    (1006, 'PCM', 0x00000006, 'SHRTFT1', '', 'Short term fuel trim, bank 1', 1, 0, 'Fuel', 'UNM', 2, '%', 'PID', 'STFT B1', 'SAE', 0, 0, 0),
    (1007, 'PCM', 0x00000007, 'LONGFT1', '', 'Long term fuel trim, bank 1', 1, 0, 'Fuel', 'UNM', 2, '%', 'PID', 'LTFT B1', 'SAE', 0, 0, 0),
    (1008, 'PCM', 0x00000008, 'SHRTFT2', '', 'Short term fuel trim, bank 2', 1, 0, 'Fuel', 'UNM', 2, '%', 'PID', 'STFT B2', 'SAE', 0, 0, 0),
    (1009, 'PCM', 0x00000009, 'LONGFT2', '', 'Long term fuel trim, bank 2', 1, 0, 'Fuel', 'UNM', 2, '%', 'PID', 'LTFT B2', 'SAE', 0, 0, 0),
    (1010, 'PCM', 0x0000000A, 'FP', '', 'Fuel pressure (gauge)', 1, 0, 'Fuel', 'UNM', 1, 'kPa', 'PID', 'Fuel Press', 'SAE', 0, 0, 0),
    (1011, 'PCM', 0x0000000B, 'MAP', '', 'Intake manifold absolute pressure', 1, 0, 'Air', 'UNM', 2, 'kPa', 'PID', 'MAP', 'SAE', 0, 0, 0),
    (1012, 'PCM', 0x0000000C, 'RPM', '', 'Engine speed', 2, 0, 'Engine', 'UNM', 2, 'rpm', 'PID', 'RPM', 'SAE', 0, 0, 0),
    (1013, 'PCM', 0x0000000D, 'VSS', '', 'Vehicle speed', 1, 0, 'Vehicle', 'UNM', 2, 'kph', 'PID', 'Speed', 'SAE', 0, 0, 0),
    (1014, 'PCM', 0x0000000E, 'SPARKADV', '', 'Ignition timing advance for cylinder 1', 1, 0, 'Ignition', 'UNM', 2, 'deg', 'PID', 'Timing', 'SAE', 0, 0, 0),
    (1015, 'PCM', 0x0000000F, 'IAT', '', 'Intake air temperature', 1, 0, 'Air', 'UNM', 2, 'C', 'PID', 'IAT', 'SAE', 0, 0, 0),
    (1016, 'PCM', 0x00000010, 'MAF', '', 'Mass air flow rate', 2, 0, 'Air', 'UNM', 2, 'g/s', 'PID', 'MAF', 'SAE', 0, 0, 0),
    (1017, 'PCM', 0x00000011, 'TP', '', 'Absolute throttle position', 1, 0, 'Air', 'UNM', 2, '%', 'PID', 'TPS', 'SAE', 0, 0, 0),
    (1018, 'PCM', 0x00000012, 'AIR_STAT', '', 'Commanded secondary air status', 1, 0, 'Emissions', 'ENM', 0, '', 'PID', 'Sec Air', 'SAE', 0, 0, 0),
    (1019, 'PCM', 0x00000013, 'O2SLOC', '', 'Oxygen sensors present (2 banks)', 1, 0, 'Oxygen Sensors', 'PKT', 0, '', 'PID', 'O2 Present', 'SAE', 0, 0, 0),  -- bit n set: sensor n present
    (1020, 'PCM', 0x00000014, 'O2S11', '', 'Oxygen sensor voltage and short term fuel trim, bank 1 sensor 1', 2, 0, 'Oxygen Sensors', 'PKT', 2, '', 'PID', 'O2 B1S1', 'SAE', 0, 0, 0),
    (1021, 'PCM', 0x00000015, 'O2S12', '', 'Oxygen sensor voltage and short term fuel trim, bank 1 sensor 2', 2, 0, 'Oxygen Sensors', 'PKT', 2, '', 'PID', 'O2 B1S2', 'SAE', 0, 0, 0),
    (1022, 'PCM', 0x00000016, 'O2S13', '', 'Oxygen sensor voltage and short term fuel trim, bank 1 sensor 3', 2, 0, 'Oxygen Sensors', 'PKT', 2, '', 'PID', 'O2 B1S3', 'SAE', 0, 0, 0),
    (1023, 'PCM', 0x00000017, 'O2S14', '', 'Oxygen sensor voltage and short term fuel trim, bank 1 sensor 4', 2, 0, 'Oxygen Sensors', 'PKT', 2, '', 'PID', 'O2 B1S4', 'SAE', 0, 0, 0),
    (1024, 'PCM', 0x00000018, 'O2S21', '', 'Oxygen sensor voltage and short term fuel trim, bank 2 sensor 1', 2, 0, 'Oxygen Sensors', 'PKT', 2, '', 'PID', 'O2 B2S1', 'SAE', 0, 0, 0),
    (1025, 'PCM', 0x00000019, 'O2S22', '', 'Oxygen sensor voltage and short term fuel trim, bank 2 sensor 2', 2, 0, 'Oxygen Sensors', 'PKT', 2, '', 'PID', 'O2 B2S2', 'SAE', 0, 0, 0),
    (1026, 'PCM', 0x0000001A, 'O2S23', '', 'Oxygen sensor voltage and short term fuel trim, bank 2 sensor 3', 2, 0, 'Oxygen Sensors', 'PKT', 2, '', 'PID', 'O2 B2S3', 'SAE', 0, 0, 0),
    (1027, 'PCM', 0x0000001B, 'O2S24', '', 'Oxygen sensor voltage and short term fuel trim, bank 2 sensor 4', 2, 0, 'Oxygen Sensors', 'PKT', 2, '', 'PID', 'O2 B2S4', 'SAE', 0, 0, 0),
    (1028, 'PCM', 0x0000001C, 'OBDSUP', '', 'OBD requirements the vehicle is built to', 1, 0, 'Status', 'ENM', 0, '', 'PID', 'OBD Std', 'SAE', 0, 0, 0),
    (1029, 'PCM', 0x0000001D, 'O2SLOC4', '', 'Oxygen sensors present (4 banks)', 1, 0, 'Oxygen Sensors', 'PKT', 0, '', 'PID', 'O2 Present 4B', 'SAE', 0, 0, 0),  -- bit n set: sensor n present
    (1030, 'PCM', 0x0000001E, 'PTO_STAT', '', 'Power take-off active', 1, 0, 'Status', 'BLN', 1, '', 'PID', 'PTO', 'SAE', 0, 0, 0),
    (1031, 'PCM', 0x0000001F, 'RUNTM', '', 'Run time since engine start', 2, 0, 'Engine', 'UNM', 1, 's', 'PID', 'Run Time', 'SAE', 0, 0, 0),
    (1033, 'PCM', 0x00000021, 'MIL_DIST', '', 'Distance travelled with MIL on', 2, 0, 'Status', 'UNM', 0, 'km', 'PID', 'MIL Dist', 'SAE', 0, 0, 0),
    (1034, 'PCM', 0x00000022, 'FRP_REL', '', 'Fuel rail pressure relative to manifold vacuum', 2, 0, 'Fuel', 'UNM', 1, 'kPa', 'PID', 'FRP Rel', 'SAE', 0, 0, 0),
    (1035, 'PCM', 0x00000023, 'FRP_GAUGE', '', 'Fuel rail gauge pressure (diesel or direct injection)', 2, 0, 'Fuel', 'UNM', 1, 'kPa', 'PID', 'FRP', 'SAE', 0, 0, 0),
    (1036, 'PCM', 0x00000024, 'WRO2S11V', '', 'Wide-range oxygen sensor lambda and voltage, bank 1 sensor 1', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB B1S1', 'SAE', 0, 0, 0),
    (1037, 'PCM', 0x00000025, 'WRO2S12V', '', 'Wide-range oxygen sensor lambda and voltage, bank 1 sensor 2', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB B1S2', 'SAE', 0, 0, 0),
    (1038, 'PCM', 0x00000026, 'WRO2S13V', '', 'Wide-range oxygen sensor lambda and voltage, bank 1 sensor 3', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB B1S3', 'SAE', 0, 0, 0),
    (1039, 'PCM', 0x00000027, 'WRO2S14V', '', 'Wide-range oxygen sensor lambda and voltage, bank 1 sensor 4', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB B1S4', 'SAE', 0, 0, 0),
    (1040, 'PCM', 0x00000028, 'WRO2S21V', '', 'Wide-range oxygen sensor lambda and voltage, bank 2 sensor 1', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB B2S1', 'SAE', 0, 0, 0),
    (1041, 'PCM', 0x00000029, 'WRO2S22V', '', 'Wide-range oxygen sensor lambda and voltage, bank 2 sensor 2', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB B2S2', 'SAE', 0, 0, 0),
    (1042, 'PCM', 0x0000002A, 'WRO2S23V', '', 'Wide-range oxygen sensor lambda and voltage, bank 2 sensor 3', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB B2S3', 'SAE', 0, 0, 0),
    (1043, 'PCM', 0x0000002B, 'WRO2S24V', '', 'Wide-range oxygen sensor lambda and voltage, bank 2 sensor 4', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB B2S4', 'SAE', 0, 0, 0),
    (1044, 'PCM', 0x0000002C, 'EGR_PCT', '', 'Commanded EGR', 1, 0, 'Emissions', 'UNM', 1, '%', 'PID', 'EGR Cmd', 'SAE', 0, 0, 0),
    (1045, 'PCM', 0x0000002D, 'EGR_ERR', '', 'EGR error', 1, 0, 'Emissions', 'UNM', 1, '%', 'PID', 'EGR Error', 'SAE', 0, 0, 0),
    (1046, 'PCM', 0x0000002E, 'EVAP_PCT', '', 'Commanded evaporative purge', 1, 0, 'Emissions', 'UNM', 1, '%', 'PID', 'EVAP Cmd', 'SAE', 0, 0, 0),
    (1047, 'PCM', 0x0000002F, 'FLI', '', 'Fuel tank level input', 1, 0, 'Fuel', 'UNM', 1, '%', 'PID', 'Fuel Level', 'SAE', 0, 0, 0),
    (1048, 'PCM', 0x00000030, 'WARM_UPS', '', 'Warm-ups since DTCs cleared', 1, 0, 'Status', 'UNM', 0, 'count', 'PID', 'Warm-ups', 'SAE', 0, 0, 0),
    (1049, 'PCM', 0x00000031, 'CLR_DIST', '', 'Distance travelled since DTCs cleared', 2, 0, 'Status', 'UNM', 0, 'km', 'PID', 'Clr Dist', 'SAE', 0, 0, 0),
    (1050, 'PCM', 0x00000032, 'EVAP_VP', '', 'Evaporative system vapour pressure', 2, 1, 'Emissions', 'SNM', 0, 'Pa', 'PID', 'EVAP VP', 'SAE', 0, 0, 0),
    (1051, 'PCM', 0x00000033, 'BARO', '', 'Absolute barometric pressure', 1, 0, 'Air', 'UNM', 1, 'kPa', 'PID', 'Baro', 'SAE', 0, 0, 0),
    (1052, 'PCM', 0x00000034, 'WRO2S11I', '', 'Wide-range oxygen sensor lambda and current, bank 1 sensor 1', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB I B1S1', 'SAE', 0, 0, 0),
    (1053, 'PCM', 0x00000035, 'WRO2S12I', '', 'Wide-range oxygen sensor lambda and current, bank 1 sensor 2', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB I B1S2', 'SAE', 0, 0, 0),
    (1054, 'PCM', 0x00000036, 'WRO2S13I', '', 'Wide-range oxygen sensor lambda and current, bank 1 sensor 3', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB I B1S3', 'SAE', 0, 0, 0),
    (1055, 'PCM', 0x00000037, 'WRO2S14I', '', 'Wide-range oxygen sensor lambda and current, bank 1 sensor 4', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB I B1S4', 'SAE', 0, 0, 0),
    (1056, 'PCM', 0x00000038, 'WRO2S21I', '', 'Wide-range oxygen sensor lambda and current, bank 2 sensor 1', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB I B2S1', 'SAE', 0, 0, 0),
    (1057, 'PCM', 0x00000039, 'WRO2S22I', '', 'Wide-range oxygen sensor lambda and current, bank 2 sensor 2', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB I B2S2', 'SAE', 0, 0, 0),
    (1058, 'PCM', 0x0000003A, 'WRO2S23I', '', 'Wide-range oxygen sensor lambda and current, bank 2 sensor 3', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB I B2S3', 'SAE', 0, 0, 0),
    (1059, 'PCM', 0x0000003B, 'WRO2S24I', '', 'Wide-range oxygen sensor lambda and current, bank 2 sensor 4', 4, 0, 'Wideband Oxygen Sensors', 'PKT', 2, '', 'PID', 'WB I B2S4', 'SAE', 0, 0, 0),
    (1060, 'PCM', 0x0000003C, 'CATEMP11', '', 'Catalyst temperature, bank 1 sensor 1', 2, 0, 'Emissions', 'UNM', 1, 'C', 'PID', 'Cat B1S1', 'SAE', 0, 0, 0),
    (1061, 'PCM', 0x0000003D, 'CATEMP21', '', 'Catalyst temperature, bank 2 sensor 1', 2, 0, 'Emissions', 'UNM', 1, 'C', 'PID', 'Cat B2S1', 'SAE', 0, 0, 0),
    (1062, 'PCM', 0x0000003E, 'CATEMP12', '', 'Catalyst temperature, bank 1 sensor 2', 2, 0, 'Emissions', 'UNM', 1, 'C', 'PID', 'Cat B1S2', 'SAE', 0, 0, 0),
    (1063, 'PCM', 0x0000003F, 'CATEMP22', '', 'Catalyst temperature, bank 2 sensor 2', 2, 0, 'Emissions', 'UNM', 1, 'C', 'PID', 'Cat B2S2', 'SAE', 0, 0, 0),
    (1065, 'PCM', 0x00000041, 'MONSTAT_DC', '', 'Monitor status this drive cycle', 4, 0, 'Status', 'PKT', 0, '', 'PID', 'Monitors DC', 'SAE', 0, 0, 0),  -- continuous monitors in byte B: bit n enabled, bit n+4 incomplete
    (1066, 'PCM', 0x00000042, 'VPWR', '', 'Control module voltage', 2, 0, 'Engine', 'UNM', 1, 'V', 'PID', 'Module V', 'SAE', 0, 0, 0),
    (1067, 'PCM', 0x00000043, 'LOAD_ABS', '', 'Absolute load value', 2, 0, 'Engine', 'UNM', 1, '%', 'PID', 'Abs Load', 'SAE', 0, 0, 0),
    (1068, 'PCM', 0x00000044, 'LAMBDA_CMD', '', 'Commanded equivalence ratio (lambda)', 2, 0, 'Fuel', 'UNM', 1, 'lambda', 'PID', 'Cmd Lambda', 'SAE', 0, 0, 0),
    (1069, 'PCM', 0x00000045, 'TP_R', '', 'Relative throttle position', 1, 0, 'Air', 'UNM', 1, '%', 'PID', 'Rel TPS', 'SAE', 0, 0, 0),
    (1070, 'PCM', 0x00000046, 'AAT', '', 'Ambient air temperature', 1, 0, 'Air', 'UNM', 1, 'C', 'PID', 'Ambient', 'SAE', 0, 0, 0),
    (1071, 'PCM', 0x00000047, 'TP_B', '', 'Absolute throttle position B', 1, 0, 'Air', 'UNM', 1, '%', 'PID', 'TPS B', 'SAE', 0, 0, 0),
    (1072, 'PCM', 0x00000048, 'TP_C', '', 'Absolute throttle position C', 1, 0, 'Air', 'UNM', 0, '%', 'PID', 'TPS C', 'SAE', 0, 0, 0),
    (1073, 'PCM', 0x00000049, 'APP_D', '', 'Accelerator pedal position D', 1, 0, 'Air', 'UNM', 1, '%', 'PID', 'Pedal D', 'SAE', 0, 0, 0),
    (1074, 'PCM', 0x0000004A, 'APP_E', '', 'Accelerator pedal position E', 1, 0, 'Air', 'UNM', 1, '%', 'PID', 'Pedal E', 'SAE', 0, 0, 0),
    (1075, 'PCM', 0x0000004B, 'APP_F', '', 'Accelerator pedal position F', 1, 0, 'Air', 'UNM', 0, '%', 'PID', 'Pedal F', 'SAE', 0, 0, 0),
    (1076, 'PCM', 0x0000004C, 'TAC_PCT', '', 'Commanded throttle actuator', 1, 0, 'Air', 'UNM', 1, '%', 'PID', 'Cmd Throttle', 'SAE', 0, 0, 0),
    (1077, 'PCM', 0x0000004D, 'MIL_TIME', '', 'Time run with MIL on', 2, 0, 'Status', 'UNM', 0, 'min', 'PID', 'MIL Time', 'SAE', 0, 0, 0),
    (1078, 'PCM', 0x0000004E, 'CLR_TIME', '', 'Time since DTCs cleared', 2, 0, 'Status', 'UNM', 0, 'min', 'PID', 'Clr Time', 'SAE', 0, 0, 0),
    (1079, 'PCM', 0x0000004F, 'MAX_VALUES', '', 'Maximum values of lambda, O2 voltage, O2 current and MAP', 4, 0, 'Status', 'PKT', 0, '', 'PID', 'Max Values', 'SAE', 0, 0, 0),
    (1080, 'PCM', 0x00000050, 'MAF_MAX', '', 'Maximum mass air flow sensor value', 4, 0, 'Status', 'UNM', 0, 'g/s', 'PID', 'MAF Max', 'SAE', 0, 0, 0),  -- A*10; bytes B to D reserved
    (1081, 'PCM', 0x00000051, 'FUEL_TYP', '', 'Fuel type', 1, 0, 'Fuel', 'ENM', 0, '', 'PID', 'Fuel Type', 'SAE', 0, 0, 0),
    (1082, 'PCM', 0x00000052, 'ALCH_PCT', '', 'Ethanol fuel percentage', 1, 0, 'Fuel', 'UNM', 1, '%', 'PID', 'Ethanol', 'SAE', 0, 0, 0),
    (1083, 'PCM', 0x00000053, 'EVAP_VPA', '', 'Absolute evaporative system vapour pressure', 2, 0, 'Emissions', 'UNM', 0, 'kPa', 'PID', 'EVAP VP Abs', 'SAE', 0, 0, 0),
    (1084, 'PCM', 0x00000054, 'EVAP_VP2', '', 'Evaporative system vapour pressure (wide range)', 2, 0, 'Emissions', 'UNM', 0, 'Pa', 'PID', 'EVAP VP Wide', 'SAE', 0, 0, 0),
    (1085, 'PCM', 0x00000055, 'STSO2FT13', '', 'Short term secondary oxygen sensor trim, banks 1 and 3', 2, 0, 'Oxygen Sensors', 'PKT', 0, '', 'PID', 'ST O2 Trim 1/3', 'SAE', 0, 0, 0),
    (1086, 'PCM', 0x00000056, 'LGSO2FT13', '', 'Long term secondary oxygen sensor trim, banks 1 and 3', 2, 0, 'Oxygen Sensors', 'PKT', 0, '', 'PID', 'LT O2 Trim 1/3', 'SAE', 0, 0, 0),
    (1087, 'PCM', 0x00000057, 'STSO2FT24', '', 'Short term secondary oxygen sensor trim, banks 2 and 4', 2, 0, 'Oxygen Sensors', 'PKT', 0, '', 'PID', 'ST O2 Trim 2/4', 'SAE', 0, 0, 0),
    (1088, 'PCM', 0x00000058, 'LGSO2FT24', '', 'Long term secondary oxygen sensor trim, banks 2 and 4', 2, 0, 'Oxygen Sensors', 'PKT', 0, '', 'PID', 'LT O2 Trim 2/4', 'SAE', 0, 0, 0),
    (1089, 'PCM', 0x00000059, 'FRP_ABS', '', 'Fuel rail absolute pressure', 2, 0, 'Fuel', 'UNM', 1, 'kPa', 'PID', 'FRP Abs', 'SAE', 0, 0, 0),
    (1090, 'PCM', 0x0000005A, 'APP_R', '', 'Relative accelerator pedal position', 1, 0, 'Air', 'UNM', 1, '%', 'PID', 'Rel Pedal', 'SAE', 0, 0, 0),
    (1091, 'PCM', 0x0000005B, 'BAT_PWR', '', 'Hybrid battery pack remaining life', 1, 0, 'Vehicle', 'UNM', 0, '%', 'PID', 'Hybrid Batt', 'SAE', 0, 0, 0),
    (1092, 'PCM', 0x0000005C, 'EOT', '', 'Engine oil temperature', 1, 0, 'Engine', 'UNM', 1, 'C', 'PID', 'Oil Temp', 'SAE', 0, 0, 0),
    (1093, 'PCM', 0x0000005D, 'FUEL_TIMING', '', 'Fuel injection timing', 2, 0, 'Fuel', 'UNM', 1, 'deg', 'PID', 'Inj Timing', 'SAE', 0, 0, 0),
    (1094, 'PCM', 0x0000005E, 'FUEL_RATE', '', 'Engine fuel rate', 2, 0, 'Fuel', 'UNM', 1, 'L/h', 'PID', 'Fuel Rate', 'SAE', 0, 0, 0),
    (1095, 'PCM', 0x0000005F, 'EMIS_SUP', '', 'Emission requirements the vehicle is built to (code)', 1, 0, 'Status', 'UNM', 0, '', 'PID', 'Emis Std', 'SAE', 0, 0, 0),
    (1097, 'PCM', 0x00000061, 'TQ_DD', '', 'Driver''s demand engine percent torque', 1, 0, 'Torque', 'UNM', 1, '%', 'PID', 'Dmd Torque', 'SAE', 0, 0, 0),
    (1098, 'PCM', 0x00000062, 'TQ_ACT', '', 'Actual engine percent torque', 1, 0, 'Torque', 'UNM', 1, '%', 'PID', 'Act Torque', 'SAE', 0, 0, 0),
    (1099, 'PCM', 0x00000063, 'TQ_REF', '', 'Engine reference torque', 2, 0, 'Torque', 'UNM', 1, 'Nm', 'PID', 'Ref Torque', 'SAE', 0, 0, 0),
    (1100, 'PCM', 0x00000064, 'TQ_PTS', '', 'Engine percent torque at idle and points 1 to 4', 5, 0, 'Torque', 'PKT', 0, '', 'PID', 'Torque Pts', 'SAE', 0, 0, 0),
    (1101, 'PCM', 0x00000065, 'AUX_IO', '', 'Auxiliary inputs and outputs', 2, 0, 'Status', 'PKT', 0, '', 'PID', 'Aux I/O', 'SAE', 0, 0, 0),  -- A = which inputs are supported (not shown), B = their states
    (1102, 'PCM', 0x00000066, 'MAF_AB', '', 'Mass air flow sensors A and B', 5, 0, 'Air', 'PKT', 1, '', 'PID', 'MAF A/B', 'SAE', 0, 0, 0),  -- A = support bits (not shown)
    (1103, 'PCM', 0x00000067, 'ECT_12', '', 'Engine coolant temperature sensors 1 and 2', 3, 0, 'Engine', 'PKT', 1, '', 'PID', 'ECT 1/2', 'SAE', 0, 0, 0),  -- A = support bits (not shown)
    (1106, 'PCM', 0x0000006A, 'IAF_AB', '', 'Commanded diesel intake air flow control and relative position', 5, 0, 'Air', 'PKT', 0, '', 'PID', 'Intake Flow', 'SAE', 0, 0, 0),  -- A = support bits (not shown)
    (1107, 'PCM', 0x0000006B, 'EGRT', '', 'EGR temperature', 5, 0, 'Emissions', 'PKT', 0, '', 'PID', 'EGR Temp', 'SAE', 0, 0, 0),  -- A = support bits (not shown)
    (1108, 'PCM', 0x0000006C, 'TAC_AB', '', 'Commanded throttle actuator and relative throttle position', 5, 0, 'Air', 'PKT', 0, '', 'PID', 'Throttle A/B', 'SAE', 0, 0, 0),  -- A = support bits (not shown)
    (1111, 'PCM', 0x0000006F, 'TC_CINP', '', 'Turbocharger compressor inlet pressure', 3, 0, 'Turbocharger', 'PKT', 0, '', 'PID', 'Turbo Inlet', 'SAE', 0, 0, 0),  -- A = support bits (not shown)
    (1114, 'PCM', 0x00000072, 'WG_AB', '', 'Commanded wastegate and wastegate position', 5, 0, 'Turbocharger', 'PKT', 1, '', 'PID', 'Wastegate', 'SAE', 0, 0, 0),  -- A = support bits (not shown)
    (1115, 'PCM', 0x00000073, 'EP_12', '', 'Exhaust pressure', 5, 0, 'Turbocharger', 'PKT', 0, '', 'PID', 'Exh Press', 'SAE', 0, 0, 0),  -- A = support bits (not shown)
    (1116, 'PCM', 0x00000074, 'TC_RPM', '', 'Turbocharger speed', 5, 0, 'Turbocharger', 'PKT', 1, '', 'PID', 'Turbo RPM', 'SAE', 0, 0, 0),  -- A = support bits (not shown)
    (1119, 'PCM', 0x00000077, 'CACT', '', 'Charge air cooler temperature', 5, 0, 'Turbocharger', 'PKT', 1, '', 'PID', 'CAC Temp', 'SAE', 0, 0, 0),  -- A = support bits (not shown)
    (1125, 'PCM', 0x0000007D, 'NOX_NTE', '', 'NOx not-to-exceed control area status', 1, 0, 'Emissions', 'PKT', 0, '', 'PID', 'NOx NTE', 'SAE', 0, 0, 0),
    (1126, 'PCM', 0x0000007E, 'PM_NTE', '', 'Particulate matter not-to-exceed control area status', 1, 0, 'Emissions', 'PKT', 0, '', 'PID', 'PM NTE', 'SAE', 0, 0, 0),
    (1132, 'PCM', 0x00000084, 'MST', '', 'Manifold surface temperature', 1, 0, 'Engine', 'UNM', 0, 'C', 'PID', 'Manif Temp', 'SAE', 0, 0, 0),
    (1134, 'PCM', 0x00000086, 'PM_12', '', 'Particulate matter sensor', 5, 0, 'Emissions', 'PKT', 0, '', 'PID', 'PM Sensor', 'SAE', 0, 0, 0),  -- A = support bits (not shown)
    (1135, 'PCM', 0x00000087, 'MAP_AB', '', 'Intake manifold absolute pressure sensors A and B', 5, 0, 'Air', 'PKT', 1, '', 'PID', 'MAP A/B', 'SAE', 0, 0, 0),  -- A = support bits (not shown)
    (1141, 'PCM', 0x0000008D, 'TP_G', '', 'Absolute throttle position G', 1, 0, 'Air', 'UNM', 0, '%', 'PID', 'TPS G', 'SAE', 0, 0, 0),
    (1142, 'PCM', 0x0000008E, 'TQ_FR', '', 'Engine friction percent torque', 1, 0, 'Torque', 'UNM', 0, '%', 'PID', 'Friction Tq', 'SAE', 0, 0, 0),
    (1157, 'PCM', 0x0000009D, 'FUEL_RATE_GS', '', 'Engine and vehicle fuel rate', 4, 0, 'Fuel', 'PKT', 1, '', 'PID', 'Fuel Rate g/s', 'SAE', 0, 0, 0),
    (1158, 'PCM', 0x0000009E, 'EXH_RATE', '', 'Engine exhaust flow rate', 2, 0, 'Emissions', 'UNM', 0, 'kg/h', 'PID', 'Exh Flow', 'SAE', 0, 0, 0),
    (1162, 'PCM', 0x000000A2, 'CYL_FUEL', '', 'Cylinder fuel rate (per stroke)', 2, 0, 'Fuel', 'UNM', 1, 'mg', 'PID', 'Cyl Fuel', 'SAE', 0, 0, 0),
    (1164, 'PCM', 0x000000A4, 'GEAR', '', 'Transmission actual gear and ratio', 4, 0, 'Vehicle', 'PKT', 1, '', 'PID', 'Gear', 'SAE', 0, 0, 0),  -- B bits 4-7 = gear, CD = ratio; A = support bits (not shown)
    (1165, 'PCM', 0x000000A5, 'DEF_CMD', '', 'Commanded diesel exhaust fluid dosing', 4, 0, 'Emissions', 'UNM', 0, '%', 'PID', 'DEF Dosing', 'SAE', 0, 0, 0),  -- B/2; A = support bits, C and D not shown
    (1166, 'PCM', 0x000000A6, 'ODO', '', 'Odometer', 4, 0, 'Vehicle', 'UNM', 0, 'km', 'PID', 'Odometer', 'SAE', 0, 0, 0),
    (1901, 'PCM', 0x00F00001, 'BOOST', '', 'Boost pressure (MAP minus barometric pressure)', 4, 0, 'Calculated', 'FLT', 2, 'kPa', 'SYNTH', 'Boost', 'SAE', 0, 0, 0),
    (1902, 'PCM', 0x00F00002, 'FUEL_FLOW', '', 'Estimated fuel flow from mass air flow (gasoline, stoichiometric)', 4, 0, 'Calculated', 'FLT', 1, 'l/min', 'SYNTH', 'Fuel Flow', 'SAE', 0, 0, 0),
    (1903, 'PCM', 0x00F00003, 'FUEL_ECON', '', 'Estimated fuel economy', 4, 0, 'Calculated', 'FLT', 1, 'mpg', 'SYNTH', 'MPG', 'SAE', 0, 0, 0),
    (1904, 'PCM', 0x00F00004, 'EST_HP', '', 'Estimated engine power from mass air flow', 4, 0, 'Calculated', 'FLT', 1, 'hp', 'SYNTH', 'Est HP', 'SAE', 0, 0, 0),
    (1905, 'PCM', 0x00F00005, 'TORQUE_NM', '', 'Actual engine torque (percent torque times reference torque)', 4, 0, 'Calculated', 'FLT', 1, 'Nm', 'SYNTH', 'Torque', 'SAE', 0, 0, 0),
    (1951, 'PCM', 0x00010005, 'MIL_LAMP', '', 'Malfunction indicator lamp (from the monitor status)', 1, 0, 'Calculated', 'BLN', 1, '', 'SYNTH', 'MIL', 'SAE', 31, 1, 0),
    (1952, 'PCM', 0x00010007, 'DTC_CNT', '', 'Number of confirmed DTCs (from the monitor status)', 1, 0, 'Calculated', 'UNM', 1, 'count', 'SYNTH', 'DTC Count', 'SAE', 24, 7, 0);

INSERT INTO param_to_conv (id, ParameterID, Mask, Shift, Description, ConverterID) VALUES
    -- 0x00000001 MONSTAT
    (100101, 1001, '1', 31, 'MIL', 100),
    (100102, 1001, '1', 31, 'MIL', 101),
    (100103, 1001, '7F', 24, 'DTC count', 200),
    (100104, 1001, '1', 19, 'Ignition type', 201),
    (100105, 1001, '1', 19, 'Ignition type', 202),
    (100106, 1001, '11', 16, 'Misfire monitor', 203),
    (100107, 1001, '11', 16, 'Misfire monitor', 204),
    (100108, 1001, '11', 16, 'Misfire monitor', 205),
    (100109, 1001, '11', 17, 'Fuel system monitor', 207),
    (100110, 1001, '11', 17, 'Fuel system monitor', 208),
    (100111, 1001, '11', 17, 'Fuel system monitor', 209),
    (100112, 1001, '11', 18, 'Component monitor', 211),
    (100113, 1001, '11', 18, 'Component monitor', 212),
    (100114, 1001, '11', 18, 'Component monitor', 213),
    -- 0x00000003 FUELSYS
    (100301, 1003, 'FF', 8, 'Fuel system 1', 215),
    (100302, 1003, 'FF', 8, 'Fuel system 1', 216),
    (100303, 1003, 'FF', 8, 'Fuel system 1', 217),
    (100304, 1003, 'FF', 8, 'Fuel system 1', 218),
    (100305, 1003, 'FF', 8, 'Fuel system 1', 219),
    (100306, 1003, 'FF', 8, 'Fuel system 1', 220),
    (100307, 1003, 'FF', 0, 'Fuel system 2', 221),
    (100308, 1003, 'FF', 0, 'Fuel system 2', 222),
    (100309, 1003, 'FF', 0, 'Fuel system 2', 223),
    (100310, 1003, 'FF', 0, 'Fuel system 2', 224),
    (100311, 1003, 'FF', 0, 'Fuel system 2', 225),
    -- 0x00000004 LOAD_PCT
    (100401, 1004, '0', 0, '', 1),
    -- 0x00000005 ECT
    (100501, 1005, '0', 0, '', 2),
    -- 0x00000006 SHRTFT1
    (100601, 1006, '0', 0, '', 3),
    -- 0x00000007 LONGFT1
    (100701, 1007, '0', 0, '', 3),
    -- 0x00000008 SHRTFT2
    (100801, 1008, '0', 0, '', 3),
    -- 0x00000009 LONGFT2
    (100901, 1009, '0', 0, '', 3),
    -- 0x0000000A FP
    (101001, 1010, '0', 0, '', 4),
    -- 0x0000000B MAP
    (101101, 1011, '0', 0, '', 5),
    -- 0x0000000C RPM
    (101201, 1012, '0', 0, '', 6),
    -- 0x0000000D VSS
    (101301, 1013, '0', 0, '', 7),
    -- 0x0000000E SPARKADV
    (101401, 1014, '0', 0, '', 8),
    -- 0x0000000F IAT
    (101501, 1015, '0', 0, '', 2),
    -- 0x00000010 MAF
    (101601, 1016, '0', 0, '', 9),
    -- 0x00000011 TP
    (101701, 1017, '0', 0, '', 1),
    -- 0x00000012 AIR_STAT
    (101801, 1018, '0', 0, '', 226),
    (101802, 1018, '0', 0, '', 227),
    (101803, 1018, '0', 0, '', 228),
    (101804, 1018, '0', 0, '', 229),
    -- 0x00000013 O2SLOC
    (101901, 1019, '1', 0, 'Bank 1 Sensor 1', 104),
    (101902, 1019, '1', 1, 'Bank 1 Sensor 2', 104),
    (101903, 1019, '1', 2, 'Bank 1 Sensor 3', 104),
    (101904, 1019, '1', 3, 'Bank 1 Sensor 4', 104),
    (101905, 1019, '1', 4, 'Bank 2 Sensor 1', 104),
    (101906, 1019, '1', 5, 'Bank 2 Sensor 2', 104),
    (101907, 1019, '1', 6, 'Bank 2 Sensor 3', 104),
    (101908, 1019, '1', 7, 'Bank 2 Sensor 4', 104),
    -- 0x00000014 O2S11
    (102001, 1020, 'FF', 8, 'O2 voltage', 282),
    (102002, 1020, 'FF', 0, 'Short term fuel trim', 283),
    (102003, 1020, 'FF', 0, 'Short term fuel trim', 284),
    -- 0x00000015 O2S12
    (102101, 1021, 'FF', 8, 'O2 voltage', 282),
    (102102, 1021, 'FF', 0, 'Short term fuel trim', 283),
    (102103, 1021, 'FF', 0, 'Short term fuel trim', 284),
    -- 0x00000016 O2S13
    (102201, 1022, 'FF', 8, 'O2 voltage', 282),
    (102202, 1022, 'FF', 0, 'Short term fuel trim', 283),
    (102203, 1022, 'FF', 0, 'Short term fuel trim', 284),
    -- 0x00000017 O2S14
    (102301, 1023, 'FF', 8, 'O2 voltage', 282),
    (102302, 1023, 'FF', 0, 'Short term fuel trim', 283),
    (102303, 1023, 'FF', 0, 'Short term fuel trim', 284),
    -- 0x00000018 O2S21
    (102401, 1024, 'FF', 8, 'O2 voltage', 282),
    (102402, 1024, 'FF', 0, 'Short term fuel trim', 283),
    (102403, 1024, 'FF', 0, 'Short term fuel trim', 284),
    -- 0x00000019 O2S22
    (102501, 1025, 'FF', 8, 'O2 voltage', 282),
    (102502, 1025, 'FF', 0, 'Short term fuel trim', 283),
    (102503, 1025, 'FF', 0, 'Short term fuel trim', 284),
    -- 0x0000001A O2S23
    (102601, 1026, 'FF', 8, 'O2 voltage', 282),
    (102602, 1026, 'FF', 0, 'Short term fuel trim', 283),
    (102603, 1026, 'FF', 0, 'Short term fuel trim', 284),
    -- 0x0000001B O2S24
    (102701, 1027, 'FF', 8, 'O2 voltage', 282),
    (102702, 1027, 'FF', 0, 'Short term fuel trim', 283),
    (102703, 1027, 'FF', 0, 'Short term fuel trim', 284),
    -- 0x0000001C OBDSUP
    (102801, 1028, '0', 0, '', 230),
    (102802, 1028, '0', 0, '', 231),
    (102803, 1028, '0', 0, '', 232),
    (102804, 1028, '0', 0, '', 233),
    (102805, 1028, '0', 0, '', 234),
    (102806, 1028, '0', 0, '', 235),
    (102807, 1028, '0', 0, '', 236),
    (102808, 1028, '0', 0, '', 237),
    (102809, 1028, '0', 0, '', 238),
    (102810, 1028, '0', 0, '', 239),
    (102811, 1028, '0', 0, '', 240),
    (102812, 1028, '0', 0, '', 241),
    (102813, 1028, '0', 0, '', 242),
    (102814, 1028, '0', 0, '', 243),
    (102815, 1028, '0', 0, '', 244),
    (102816, 1028, '0', 0, '', 245),
    (102817, 1028, '0', 0, '', 246),
    (102818, 1028, '0', 0, '', 247),
    (102819, 1028, '0', 0, '', 248),
    (102820, 1028, '0', 0, '', 249),
    (102821, 1028, '0', 0, '', 250),
    (102822, 1028, '0', 0, '', 251),
    (102823, 1028, '0', 0, '', 252),
    (102824, 1028, '0', 0, '', 253),
    (102825, 1028, '0', 0, '', 254),
    (102826, 1028, '0', 0, '', 255),
    (102827, 1028, '0', 0, '', 256),
    (102828, 1028, '0', 0, '', 257),
    -- 0x0000001D O2SLOC4
    (102901, 1029, '1', 0, 'Bank 1 Sensor 1', 104),
    (102902, 1029, '1', 1, 'Bank 1 Sensor 2', 104),
    (102903, 1029, '1', 2, 'Bank 2 Sensor 1', 104),
    (102904, 1029, '1', 3, 'Bank 2 Sensor 2', 104),
    (102905, 1029, '1', 4, 'Bank 3 Sensor 1', 104),
    (102906, 1029, '1', 5, 'Bank 3 Sensor 2', 104),
    (102907, 1029, '1', 6, 'Bank 4 Sensor 1', 104),
    (102908, 1029, '1', 7, 'Bank 4 Sensor 2', 104),
    -- 0x0000001E PTO_STAT
    (103001, 1030, '1', 0, '', 32),
    -- 0x0000001F RUNTM
    (103101, 1031, '0', 0, '', 10),
    -- 0x00000021 MIL_DIST
    (103301, 1033, '0', 0, '', 11),
    -- 0x00000022 FRP_REL
    (103401, 1034, '0', 0, '', 12),
    -- 0x00000023 FRP_GAUGE
    (103501, 1035, '0', 0, '', 13),
    -- 0x00000024 WRO2S11V
    (103601, 1036, 'FFFF', 16, 'Lambda', 285),
    (103602, 1036, 'FFFF', 0, 'O2 voltage', 286),
    -- 0x00000025 WRO2S12V
    (103701, 1037, 'FFFF', 16, 'Lambda', 285),
    (103702, 1037, 'FFFF', 0, 'O2 voltage', 286),
    -- 0x00000026 WRO2S13V
    (103801, 1038, 'FFFF', 16, 'Lambda', 285),
    (103802, 1038, 'FFFF', 0, 'O2 voltage', 286),
    -- 0x00000027 WRO2S14V
    (103901, 1039, 'FFFF', 16, 'Lambda', 285),
    (103902, 1039, 'FFFF', 0, 'O2 voltage', 286),
    -- 0x00000028 WRO2S21V
    (104001, 1040, 'FFFF', 16, 'Lambda', 285),
    (104002, 1040, 'FFFF', 0, 'O2 voltage', 286),
    -- 0x00000029 WRO2S22V
    (104101, 1041, 'FFFF', 16, 'Lambda', 285),
    (104102, 1041, 'FFFF', 0, 'O2 voltage', 286),
    -- 0x0000002A WRO2S23V
    (104201, 1042, 'FFFF', 16, 'Lambda', 285),
    (104202, 1042, 'FFFF', 0, 'O2 voltage', 286),
    -- 0x0000002B WRO2S24V
    (104301, 1043, 'FFFF', 16, 'Lambda', 285),
    (104302, 1043, 'FFFF', 0, 'O2 voltage', 286),
    -- 0x0000002C EGR_PCT
    (104401, 1044, '0', 0, '', 1),
    -- 0x0000002D EGR_ERR
    (104501, 1045, '0', 0, '', 3),
    -- 0x0000002E EVAP_PCT
    (104601, 1046, '0', 0, '', 1),
    -- 0x0000002F FLI
    (104701, 1047, '0', 0, '', 1),
    -- 0x00000030 WARM_UPS
    (104801, 1048, '0', 0, '', 14),
    -- 0x00000031 CLR_DIST
    (104901, 1049, '0', 0, '', 11),
    -- 0x00000032 EVAP_VP
    (105001, 1050, '0', 0, '', 15),
    -- 0x00000033 BARO
    (105101, 1051, '0', 0, '', 5),
    -- 0x00000034 WRO2S11I
    (105201, 1052, 'FFFF', 16, 'Lambda', 285),
    (105202, 1052, 'FFFF', 0, 'O2 current', 287),
    -- 0x00000035 WRO2S12I
    (105301, 1053, 'FFFF', 16, 'Lambda', 285),
    (105302, 1053, 'FFFF', 0, 'O2 current', 287),
    -- 0x00000036 WRO2S13I
    (105401, 1054, 'FFFF', 16, 'Lambda', 285),
    (105402, 1054, 'FFFF', 0, 'O2 current', 287),
    -- 0x00000037 WRO2S14I
    (105501, 1055, 'FFFF', 16, 'Lambda', 285),
    (105502, 1055, 'FFFF', 0, 'O2 current', 287),
    -- 0x00000038 WRO2S21I
    (105601, 1056, 'FFFF', 16, 'Lambda', 285),
    (105602, 1056, 'FFFF', 0, 'O2 current', 287),
    -- 0x00000039 WRO2S22I
    (105701, 1057, 'FFFF', 16, 'Lambda', 285),
    (105702, 1057, 'FFFF', 0, 'O2 current', 287),
    -- 0x0000003A WRO2S23I
    (105801, 1058, 'FFFF', 16, 'Lambda', 285),
    (105802, 1058, 'FFFF', 0, 'O2 current', 287),
    -- 0x0000003B WRO2S24I
    (105901, 1059, 'FFFF', 16, 'Lambda', 285),
    (105902, 1059, 'FFFF', 0, 'O2 current', 287),
    -- 0x0000003C CATEMP11
    (106001, 1060, '0', 0, '', 16),
    -- 0x0000003D CATEMP21
    (106101, 1061, '0', 0, '', 16),
    -- 0x0000003E CATEMP12
    (106201, 1062, '0', 0, '', 16),
    -- 0x0000003F CATEMP22
    (106301, 1063, '0', 0, '', 16),
    -- 0x00000041 MONSTAT_DC
    (106501, 1065, '11', 16, 'Misfire monitor', 206),
    (106502, 1065, '11', 16, 'Misfire monitor', 204),
    (106503, 1065, '11', 16, 'Misfire monitor', 205),
    (106504, 1065, '11', 17, 'Fuel system monitor', 210),
    (106505, 1065, '11', 17, 'Fuel system monitor', 208),
    (106506, 1065, '11', 17, 'Fuel system monitor', 209),
    (106507, 1065, '11', 18, 'Component monitor', 214),
    (106508, 1065, '11', 18, 'Component monitor', 212),
    (106509, 1065, '11', 18, 'Component monitor', 213),
    -- 0x00000042 VPWR
    (106601, 1066, '0', 0, '', 17),
    -- 0x00000043 LOAD_ABS
    (106701, 1067, '0', 0, '', 1),
    -- 0x00000044 LAMBDA_CMD
    (106801, 1068, '0', 0, '', 18),
    -- 0x00000045 TP_R
    (106901, 1069, '0', 0, '', 1),
    -- 0x00000046 AAT
    (107001, 1070, '0', 0, '', 2),
    -- 0x00000047 TP_B
    (107101, 1071, '0', 0, '', 1),
    -- 0x00000048 TP_C
    (107201, 1072, '0', 0, '', 1),
    -- 0x00000049 APP_D
    (107301, 1073, '0', 0, '', 1),
    -- 0x0000004A APP_E
    (107401, 1074, '0', 0, '', 1),
    -- 0x0000004B APP_F
    (107501, 1075, '0', 0, '', 1),
    -- 0x0000004C TAC_PCT
    (107601, 1076, '0', 0, '', 1),
    -- 0x0000004D MIL_TIME
    (107701, 1077, '0', 0, '', 19),
    -- 0x0000004E CLR_TIME
    (107801, 1078, '0', 0, '', 19),
    -- 0x0000004F MAX_VALUES
    (107901, 1079, 'FF', 24, 'Max lambda', 288),
    (107902, 1079, 'FF', 16, 'Max O2 voltage', 289),
    (107903, 1079, 'FF', 8, 'Max O2 current', 290),
    (107904, 1079, 'FF', 0, 'Max MAP', 291),
    -- 0x00000050 MAF_MAX
    (108001, 1080, 'FF', 24, '', 29),
    -- 0x00000051 FUEL_TYP
    (108101, 1081, '0', 0, '', 258),
    (108102, 1081, '0', 0, '', 259),
    (108103, 1081, '0', 0, '', 260),
    (108104, 1081, '0', 0, '', 261),
    (108105, 1081, '0', 0, '', 262),
    (108106, 1081, '0', 0, '', 263),
    (108107, 1081, '0', 0, '', 264),
    (108108, 1081, '0', 0, '', 265),
    (108109, 1081, '0', 0, '', 266),
    (108110, 1081, '0', 0, '', 267),
    (108111, 1081, '0', 0, '', 268),
    (108112, 1081, '0', 0, '', 269),
    (108113, 1081, '0', 0, '', 270),
    (108114, 1081, '0', 0, '', 271),
    (108115, 1081, '0', 0, '', 272),
    (108116, 1081, '0', 0, '', 273),
    (108117, 1081, '0', 0, '', 274),
    (108118, 1081, '0', 0, '', 275),
    (108119, 1081, '0', 0, '', 276),
    (108120, 1081, '0', 0, '', 277),
    (108121, 1081, '0', 0, '', 278),
    (108122, 1081, '0', 0, '', 279),
    (108123, 1081, '0', 0, '', 280),
    (108124, 1081, '0', 0, '', 281),
    -- 0x00000052 ALCH_PCT
    (108201, 1082, '0', 0, '', 1),
    -- 0x00000053 EVAP_VPA
    (108301, 1083, '0', 0, '', 20),
    -- 0x00000054 EVAP_VP2
    (108401, 1084, '0', 0, '', 21),
    -- 0x00000055 STSO2FT13
    (108501, 1085, 'FF', 8, 'Bank 1', 292),
    (108502, 1085, 'FF', 0, 'Bank 3', 294),
    -- 0x00000056 LGSO2FT13
    (108601, 1086, 'FF', 8, 'Bank 1', 292),
    (108602, 1086, 'FF', 0, 'Bank 3', 294),
    -- 0x00000057 STSO2FT24
    (108701, 1087, 'FF', 8, 'Bank 2', 293),
    (108702, 1087, 'FF', 0, 'Bank 4', 295),
    -- 0x00000058 LGSO2FT24
    (108801, 1088, 'FF', 8, 'Bank 2', 293),
    (108802, 1088, 'FF', 0, 'Bank 4', 295),
    -- 0x00000059 FRP_ABS
    (108901, 1089, '0', 0, '', 13),
    -- 0x0000005A APP_R
    (109001, 1090, '0', 0, '', 1),
    -- 0x0000005B BAT_PWR
    (109101, 1091, '0', 0, '', 1),
    -- 0x0000005C EOT
    (109201, 1092, '0', 0, '', 2),
    -- 0x0000005D FUEL_TIMING
    (109301, 1093, '0', 0, '', 22),
    -- 0x0000005E FUEL_RATE
    (109401, 1094, '0', 0, '', 23),
    -- 0x0000005F EMIS_SUP
    (109501, 1095, '0', 0, '', 31),
    -- 0x00000061 TQ_DD
    (109701, 1097, '0', 0, '', 24),
    -- 0x00000062 TQ_ACT
    (109801, 1098, '0', 0, '', 24),
    -- 0x00000063 TQ_REF
    (109901, 1099, '0', 0, '', 25),
    -- 0x00000064 TQ_PTS
    (110001, 1100, 'FF', 32, 'Idle', 296),
    (110002, 1100, 'FF', 24, 'Point 1', 297),
    (110003, 1100, 'FF', 16, 'Point 2', 298),
    (110004, 1100, 'FF', 8, 'Point 3', 299),
    (110005, 1100, 'FF', 0, 'Point 4', 300),
    -- 0x00000065 AUX_IO
    (110101, 1101, '1', 0, 'PTO', 100),
    (110102, 1101, '1', 0, 'PTO', 101),
    (110103, 1101, '1', 1, 'Gear selector', 105),
    (110104, 1101, '1', 1, 'Gear selector', 106),
    (110105, 1101, '1', 2, 'Manual gearbox', 107),
    (110106, 1101, '1', 2, 'Manual gearbox', 108),
    (110107, 1101, '1', 3, 'Glow plug lamp', 100),
    (110108, 1101, '1', 3, 'Glow plug lamp', 101),
    -- 0x00000066 MAF_AB
    (110201, 1102, 'FFFF', 16, 'MAF A', 301),
    (110202, 1102, 'FFFF', 0, 'MAF B', 302),
    -- 0x00000067 ECT_12
    (110301, 1103, 'FF', 8, 'Sensor 1', 305),
    (110302, 1103, 'FF', 0, 'Sensor 2', 306),
    -- 0x0000006A IAF_AB
    (110601, 1106, 'FF', 24, 'Commanded A', 307),
    (110602, 1106, 'FF', 16, 'Position A', 308),
    (110603, 1106, 'FF', 8, 'Commanded B', 309),
    (110604, 1106, 'FF', 0, 'Position B', 310),
    -- 0x0000006B EGRT
    (110701, 1107, 'FF', 24, 'Bank 1 Sensor 1', 311),
    (110702, 1107, 'FF', 16, 'Bank 1 Sensor 2', 312),
    (110703, 1107, 'FF', 8, 'Bank 2 Sensor 1', 313),
    (110704, 1107, 'FF', 0, 'Bank 2 Sensor 2', 314),
    -- 0x0000006C TAC_AB
    (110801, 1108, 'FF', 24, 'Commanded A', 307),
    (110802, 1108, 'FF', 16, 'Position A', 308),
    (110803, 1108, 'FF', 8, 'Commanded B', 309),
    (110804, 1108, 'FF', 0, 'Position B', 310),
    -- 0x0000006F TC_CINP
    (111101, 1111, 'FF', 8, 'Sensor A', 315),
    (111102, 1111, 'FF', 0, 'Sensor B', 316),
    -- 0x00000072 WG_AB
    (111401, 1114, 'FF', 24, 'Commanded A', 307),
    (111402, 1114, 'FF', 16, 'Position A', 308),
    (111403, 1114, 'FF', 8, 'Commanded B', 309),
    (111404, 1114, 'FF', 0, 'Position B', 310),
    -- 0x00000073 EP_12
    (111501, 1115, 'FFFF', 16, 'Bank 1', 317),
    (111502, 1115, 'FFFF', 0, 'Bank 2', 318),
    -- 0x00000074 TC_RPM
    (111601, 1116, 'FFFF', 16, 'Turbo A', 319),
    (111602, 1116, 'FFFF', 0, 'Turbo B', 320),
    -- 0x00000077 CACT
    (111901, 1119, 'FF', 24, 'Bank 1 Sensor 1', 311),
    (111902, 1119, 'FF', 16, 'Bank 1 Sensor 2', 312),
    (111903, 1119, 'FF', 8, 'Bank 2 Sensor 1', 313),
    (111904, 1119, 'FF', 0, 'Bank 2 Sensor 2', 314),
    -- 0x0000007D NOX_NTE
    (112501, 1125, '1', 0, 'Inside control area', 102),
    (112502, 1125, '1', 0, 'Inside control area', 103),
    (112503, 1125, '1', 1, 'Outside control area', 102),
    (112504, 1125, '1', 1, 'Outside control area', 103),
    (112505, 1125, '1', 2, 'Inside carve-out area', 102),
    (112506, 1125, '1', 2, 'Inside carve-out area', 103),
    (112507, 1125, '1', 3, 'Deficiency active', 102),
    (112508, 1125, '1', 3, 'Deficiency active', 103),
    -- 0x0000007E PM_NTE
    (112601, 1126, '1', 0, 'Inside control area', 102),
    (112602, 1126, '1', 0, 'Inside control area', 103),
    (112603, 1126, '1', 1, 'Outside control area', 102),
    (112604, 1126, '1', 1, 'Outside control area', 103),
    (112605, 1126, '1', 2, 'Inside carve-out area', 102),
    (112606, 1126, '1', 2, 'Inside carve-out area', 103),
    (112607, 1126, '1', 3, 'Deficiency active', 102),
    (112608, 1126, '1', 3, 'Deficiency active', 103),
    -- 0x00000084 MST
    (113201, 1132, '0', 0, '', 2),
    -- 0x00000086 PM_12
    (113401, 1134, 'FFFF', 16, 'Bank 1', 321),
    (113402, 1134, 'FFFF', 0, 'Bank 2', 322),
    -- 0x00000087 MAP_AB
    (113501, 1135, 'FFFF', 16, 'MAP A', 303),
    (113502, 1135, 'FFFF', 0, 'MAP B', 304),
    -- 0x0000008D TP_G
    (114101, 1141, '0', 0, '', 1),
    -- 0x0000008E TQ_FR
    (114201, 1142, '0', 0, '', 24),
    -- 0x0000009D FUEL_RATE_GS
    (115701, 1157, 'FFFF', 16, 'Engine', 323),
    (115702, 1157, 'FFFF', 0, 'Vehicle', 324),
    -- 0x0000009E EXH_RATE
    (115801, 1158, '0', 0, '', 28),
    -- 0x000000A2 CYL_FUEL
    (116201, 1162, '0', 0, '', 26),
    -- 0x000000A4 GEAR
    (116401, 1164, 'F', 20, 'Gear', 325),
    (116402, 1164, 'FFFF', 0, 'Ratio', 326),
    -- 0x000000A5 DEF_CMD
    (116501, 1165, 'FF', 16, '', 30),
    -- 0x000000A6 ODO
    (116601, 1166, '0', 0, '', 27),
    -- 0x00F00001 BOOST
    (190101, 1901, '0', 0, '', 500),
    -- 0x00F00002 FUEL_FLOW
    (190201, 1902, '0', 0, '', 501),
    -- 0x00F00003 FUEL_ECON
    (190301, 1903, '0', 0, '', 502),
    -- 0x00F00004 EST_HP
    (190401, 1904, '0', 0, '', 503),
    -- 0x00F00005 TORQUE_NM
    (190501, 1905, '0', 0, '', 504),
    -- 0x00010005 MIL_LAMP
    (195101, 1951, '1', 0, '', 32),
    -- 0x00010007 DTC_CNT
    (195201, 1952, '0', 0, '', 505);

-- calculated parameters of the set SAE: expression and inputs
INSERT INTO tblCalcPid (PID, Expression) VALUES
    (0x00F00001, 'MAP - BARO'),
    (0x00F00002, 'MAF * 60 / (14.7 * 737)'),
    (0x00F00003, 'VSS * 0.621371 / (FUEL_FLOW * 60 * 0.264172)'),
    (0x00F00004, 'MAF * 1.32'),
    (0x00F00005, 'TQ_ACT * TQ_REF / 100'),
    (0x00010005, 'builtin:PackedPid'),
    (0x00010007, 'builtin:PackedPid');

INSERT INTO tblCalcPidVar (PID, Variable, Source, SourceType, DepMaskByte, DepSupport) VALUES
    (0x00F00001, 'MAP', 'MAP', 'PID', 0, 1),
    (0x00F00001, 'BARO', 'BARO', 'PID', 0, 1),
    (0x00F00002, 'MAF', 'MAF', 'PID', 0, 1),
    (0x00F00003, 'VSS', 'VSS', 'PID', 0, 1),
    (0x00F00003, 'FUEL_FLOW', 'FUEL_FLOW', 'SYNTH', 0, 1),
    (0x00F00003, 'DEP', 'MAF', 'PID', 0, 1),  -- recorded dependency only
    (0x00F00004, 'MAF', 'MAF', 'PID', 0, 1),
    (0x00F00005, 'TQ_ACT', 'TQ_ACT', 'PID', 0, 1),
    (0x00F00005, 'TQ_REF', 'TQ_REF', 'PID', 0, 1),
    (0x00010005, 'PACKED', 'MONSTAT', 'PID', 0, 1),
    (0x00010007, 'PACKED', 'MONSTAT', 'PID', 0, 1);

-- ===== set GM_GENERAL =====

INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, AltAcronym, Description, Size, Sign, ModuleSection, QuantityType, Priority, DefaultUnits, ReadType, RavlAcronym, SetName, Packed, PackedSize, BitSupport) VALUES
    (3001, 'PCM', 0x00001101, 'DES_IDLE', '', 'Sample: Desired idle speed', 2, 0, 'Engine', 'UNM', 2, 'rpm', 'PID', 'Des Idle', 'GM_GENERAL', 0, 0, 0),
    (3002, 'PCM', 0x00001102, 'KR', '', 'Sample: Knock retard (signed)', 1, 1, 'Ignition', 'SNM', 2, 'deg', 'PID', 'KR', 'GM_GENERAL', 0, 0, 0),
    (3003, 'PCM', 0x00001103, 'FUEL_MODE', '', 'Sample: Fuel control mode', 1, 0, 'Fuel', 'ENM', 1, '', 'PID', 'Fuel Mode', 'GM_GENERAL', 0, 0, 0),
    (3004, 'PCM', 0x00001104, 'ENG_FLAGS', '', 'Sample: Engine status flags', 1, 0, 'Status', 'PKT', 1, '', 'PID', 'Eng Flags', 'GM_GENERAL', 0, 0, 0),
    (3005, 'PCM', 0x00001105, 'CMD_LAMBDA', '', 'Sample: Commanded lambda', 2, 0, 'Fuel', 'UNM', 2, 'lambda', 'PID', 'Cmd Lambda', 'GM_GENERAL', 0, 0, 0),
    (3006, 'PCM', 0x00001106, 'MAF_HZ', '', 'Sample: MAF sensor frequency', 2, 0, 'Air', 'UNM', 1, 'Hz', 'PID', 'MAF Hz', 'GM_GENERAL', 0, 0, 0),
    (3007, 'PCM', 0x8001A2C4, 'Injec PW', 'Injec PW', 'Sample: Injector pulse width', 2, 0, 'Fuel', 'UNM', 2, 'uSec', 'DMR', 'Injec PW', 'GM_GENERAL', 0, 0, 0),
    (3008, 'PCM', 0x8001A3F0, 'DYN_AIR', '', 'Sample: Dynamic airflow (float)', 4, 0, 'Air', 'FLT', 1, 'g/s', 'DMR', 'Dyn Air', 'GM_GENERAL', 0, 0, 0),
    (3009, 'PCM', 0x8001B010, 'SPARK_RAM', '', 'Sample: Spark advance in RAM', 2, 0, 'Ignition', 'UNM', 0, 'deg', 'DMR', 'Spark RAM', 'GM_GENERAL', 0, 0, 0),
    (3010, 'TCM', 0x00001940, 'TFT', '', 'Sample: Transmission fluid temperature', 1, 0, 'Transmission', 'UNM', 2, 'C', 'PID', 'Trans Temp', 'GM_GENERAL', 0, 0, 0),
    (3011, 'TCM', 0x00001941, 'TCC_SLIP', '', 'Sample: Torque converter slip (signed)', 2, 1, 'Transmission', 'SNM', 1, 'rpm', 'PID', 'TCC Slip', 'GM_GENERAL', 0, 0, 0),
    (3012, 'SPAMMED', 0x10000C91, 'RPM_BCAST', '', 'Sample: Engine speed broadcast (frame $0C9)', 2, 0, 'Engine', 'UNM', 1, 'rpm', 'SPAMMED', 'RPM Bcast', 'GM_GENERAL', 0, 0, 0);

INSERT INTO param_to_conv (id, ParameterID, Mask, Shift, Description, ConverterID) VALUES
    -- 0x00001101 DES_IDLE
    (300101, 3001, '0', 0, '', 6),
    -- 0x00001102 KR
    (300201, 3002, '0', 0, '', 602),
    -- 0x00001103 FUEL_MODE
    (300301, 3003, '0', 0, '', 621),
    (300302, 3003, '0', 0, '', 622),
    (300303, 3003, '0', 0, '', 623),
    (300304, 3003, '0', 0, '', 624),
    (300305, 3003, '0', 0, '', 625),
    -- 0x00001104 ENG_FLAGS
    (300401, 3004, '1', 0, 'A/C request', 100),
    (300402, 3004, '1', 0, 'A/C request', 101),
    (300403, 3004, '1', 1, 'Cruise engaged', 100),
    (300404, 3004, '1', 1, 'Cruise engaged', 101),
    (300405, 3004, '1', 2, 'Brake pedal', 100),
    (300406, 3004, '1', 2, 'Brake pedal', 101),
    (300407, 3004, '1', 3, 'Decel fuel cut-off', 100),
    (300408, 3004, '1', 3, 'Decel fuel cut-off', 101),
    -- 0x00001105 CMD_LAMBDA
    (300501, 3005, '0', 0, '', 18),
    -- 0x00001106 MAF_HZ
    (300601, 3006, '0', 0, '', 605),
    -- 0x8001A2C4 Injec PW
    (300701, 3007, '0', 0, '', 606),
    -- 0x8001A3F0 DYN_AIR
    (300801, 3008, '0', 0, '', 608),
    -- 0x8001B010 SPARK_RAM
    (300901, 3009, '0', 0, '', 604),
    -- 0x00001940 TFT
    (301001, 3010, '0', 0, '', 2),
    -- 0x00001941 TCC_SLIP
    (301101, 3011, '0', 0, '', 601),
    -- 0x10000C91 RPM_BCAST
    (301201, 3012, '0', 0, '', 6);

-- ===== set GM_DIESEL =====

INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, AltAcronym, Description, Size, Sign, ModuleSection, QuantityType, Priority, DefaultUnits, ReadType, RavlAcronym, SetName, Packed, PackedSize, BitSupport) VALUES
    (3101, 'PCM', 0x00001301, 'FRP_DES', '', 'Sample: Desired fuel rail pressure', 2, 0, 'Fuel', 'UNM', 2, 'kPa', 'PID', 'FRP Des', 'GM_DIESEL', 0, 0, 0),
    (3102, 'PCM', 0x00001302, 'FRP_ACT', '', 'Sample: Actual fuel rail pressure', 2, 0, 'Fuel', 'UNM', 2, 'kPa', 'PID', 'FRP Act', 'GM_DIESEL', 0, 0, 0),
    (3103, 'PCM', 0x00001303, 'MAIN_QTY', '', 'Sample: Main injection quantity', 2, 0, 'Fuel', 'UNM', 2, 'mm3', 'PID', 'Main Qty', 'GM_DIESEL', 0, 0, 0),
    (3104, 'PCM', 0x00001304, 'INJ_TIMING', '', 'Sample: Main injection timing (signed)', 2, 1, 'Fuel', 'SNM', 2, 'deg', 'PID', 'Inj Timing', 'GM_DIESEL', 0, 0, 0),
    (3105, 'PCM', 0x00001305, 'EBP', '', 'Sample: Exhaust back pressure (0xFFFF = sensor fault)', 2, 0, 'Turbocharger', 'UNM', 1, 'kPa', 'PID', 'EBP', 'GM_DIESEL', 0, 0, 0),
    (3106, 'PCM', 0x00001306, 'REGEN', '', 'Sample: Particulate filter regeneration', 1, 0, 'Emissions', 'ENM', 1, '', 'PID', 'Regen', 'GM_DIESEL', 0, 0, 0),
    (3107, 'PCM', 0x8002C040, 'PILOT_QTY', '', 'Sample: Pilot injection quantity in RAM', 2, 0, 'Fuel', 'UNM', 1, 'mm3', 'DMR', 'Pilot Qty', 'GM_DIESEL', 0, 0, 0);

INSERT INTO param_to_conv (id, ParameterID, Mask, Shift, Description, ConverterID) VALUES
    -- 0x00001301 FRP_DES
    (310101, 3101, '0', 0, '', 13),
    -- 0x00001302 FRP_ACT
    (310201, 3102, '0', 0, '', 13),
    -- 0x00001303 MAIN_QTY
    (310301, 3103, '0', 0, '', 609),
    -- 0x00001304 INJ_TIMING
    (310401, 3104, '0', 0, '', 603),
    -- 0x00001305 EBP
    (310501, 3105, '0', 0, '', 613),
    (310502, 3105, '0', 0, '', 614),
    -- 0x00001306 REGEN
    (310601, 3106, '0', 0, '', 626),
    (310602, 3106, '0', 0, '', 627),
    (310603, 3106, '0', 0, '', 628),
    (310604, 3106, '0', 0, '', 629),
    -- 0x8002C040 PILOT_QTY
    (310701, 3107, '0', 0, '', 609);

-- ===== set CUMMINS =====

INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, AltAcronym, Description, Size, Sign, ModuleSection, QuantityType, Priority, DefaultUnits, ReadType, RavlAcronym, SetName, Packed, PackedSize, BitSupport) VALUES
    (3201, 'PCM', 0x00002001, 'CUM_FRP', '', 'Sample: Fuel rail pressure', 2, 0, 'Fuel', 'UNM', 2, 'kPa', 'PID', 'Rail Press', 'CUMMINS', 0, 0, 0),
    (3202, 'PCM', 0x00002002, 'CUM_BOOST', '', 'Sample: Turbo boost pressure', 1, 0, 'Turbocharger', 'UNM', 2, 'kPa', 'PID', 'Boost', 'CUMMINS', 0, 0, 0),
    (3203, 'PCM', 0x00002003, 'CUM_TIMING', '', 'Sample: Injection timing (signed)', 2, 1, 'Fuel', 'SNM', 2, 'deg', 'PID', 'Timing', 'CUMMINS', 0, 0, 0),
    (3204, 'PCM', 0x00002004, 'CUM_FUEL', '', 'Sample: Fuelling quantity', 2, 0, 'Fuel', 'UNM', 2, 'mm3', 'PID', 'Fueling', 'CUMMINS', 0, 0, 0),
    (3205, 'PCM', 0x00002005, 'CUM_VGT', '', 'Sample: VGT vane position', 1, 0, 'Turbocharger', 'UNM', 1, '%', 'PID', 'VGT Pos', 'CUMMINS', 0, 0, 0),
    (3206, 'PCM', 0x00002006, 'CUM_MODE', '', 'Sample: Fuelling mode', 1, 0, 'Fuel', 'ENM', 1, '', 'PID', 'Fuel Mode', 'CUMMINS', 0, 0, 0),
    (3207, 'PCM', 0x80031E20, 'Injec PW', 'Injec PW', 'Sample: Injector pulse width', 2, 0, 'Fuel', 'UNM', 2, 'uSec', 'DMR', 'Injec PW', 'CUMMINS', 0, 0, 0),
    (3208, 'PCM', 0x80032A00, 'CUM_TQ_DEM', '', 'Sample: Torque demand (float)', 4, 0, 'Torque', 'FLT', 1, 'Nm', 'DMR', 'Torque Dem', 'CUMMINS', 0, 0, 0);

INSERT INTO param_to_conv (id, ParameterID, Mask, Shift, Description, ConverterID) VALUES
    -- 0x00002001 CUM_FRP
    (320101, 3201, '0', 0, '', 13),
    -- 0x00002002 CUM_BOOST
    (320201, 3202, '0', 0, '', 5),
    -- 0x00002003 CUM_TIMING
    (320301, 3203, '0', 0, '', 603),
    -- 0x00002004 CUM_FUEL
    (320401, 3204, '0', 0, '', 609),
    -- 0x00002005 CUM_VGT
    (320501, 3205, '0', 0, '', 1),
    -- 0x00002006 CUM_MODE
    (320601, 3206, '0', 0, '', 630),
    (320602, 3206, '0', 0, '', 631),
    (320603, 3206, '0', 0, '', 632),
    (320604, 3206, '0', 0, '', 633),
    -- 0x80031E20 Injec PW
    (320701, 3207, '0', 0, '', 606),
    -- 0x80032A00 CUM_TQ_DEM
    (320801, 3208, '0', 0, '', 611);

-- ===== set DCX_VAR05 =====

INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, AltAcronym, Description, Size, Sign, ModuleSection, QuantityType, Priority, DefaultUnits, ReadType, RavlAcronym, SetName, Packed, PackedSize, BitSupport) VALUES
    (3301, 'PCM', 0x00002101, 'V05_FRP_DES', '', 'Sample: Desired rail pressure', 2, 0, 'Fuel', 'UNM', 2, 'kPa', 'PID', 'Des Rail', 'DCX_VAR05', 0, 0, 0),
    (3302, 'PCM', 0x00002102, 'V05_EGT', '', 'Sample: Exhaust gas temperature', 2, 0, 'Emissions', 'UNM', 2, 'C', 'PID', 'EGT', 'DCX_VAR05', 0, 0, 0),
    (3303, 'PCM', 0x00002103, 'V05_HEATER', '', 'Sample: Intake air heater and fan outputs', 1, 0, 'Status', 'PKT', 1, '', 'PID', 'Heaters', 'DCX_VAR05', 0, 0, 0),
    (3304, 'PCM', 0x80041C00, 'V05_FUEL_MG', '', 'Sample: Fuel quantity in RAM', 2, 0, 'Fuel', 'UNM', 1, 'mg', 'DMR', 'Fuel mg', 'DCX_VAR05', 0, 0, 0),
    (3305, 'TCM', 0x000021A0, 'V05_PRNDL', '', 'Sample: Gear selector position', 1, 0, 'Transmission', 'ENM', 1, '', 'PID', 'PRNDL', 'DCX_VAR05', 0, 0, 0);

INSERT INTO param_to_conv (id, ParameterID, Mask, Shift, Description, ConverterID) VALUES
    -- 0x00002101 V05_FRP_DES
    (330101, 3301, '0', 0, '', 13),
    -- 0x00002102 V05_EGT
    (330201, 3302, '0', 0, '', 16),
    -- 0x00002103 V05_HEATER
    (330301, 3303, '1', 0, 'Grid heater 1', 100),
    (330302, 3303, '1', 0, 'Grid heater 1', 101),
    (330303, 3303, '1', 1, 'Grid heater 2', 100),
    (330304, 3303, '1', 1, 'Grid heater 2', 101),
    (330305, 3303, '1', 2, 'Fan clutch', 100),
    (330306, 3303, '1', 2, 'Fan clutch', 101),
    -- 0x80041C00 V05_FUEL_MG
    (330401, 3304, '0', 0, '', 610),
    -- 0x000021A0 V05_PRNDL
    (330501, 3305, '0', 0, '', 641),
    (330502, 3305, '0', 0, '', 642),
    (330503, 3305, '0', 0, '', 643),
    (330504, 3305, '0', 0, '', 644),
    (330505, 3305, '0', 0, '', 645);

-- ===== set DCX_NGC_33 =====

INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, AltAcronym, Description, Size, Sign, ModuleSection, QuantityType, Priority, DefaultUnits, ReadType, RavlAcronym, SetName, Packed, PackedSize, BitSupport) VALUES
    (3401, 'PCM', 0x00002201, 'NGC_SPARK', '', 'Sample: Spark advance (signed)', 1, 1, 'Ignition', 'SNM', 2, 'deg', 'PID', 'SPK ADV', 'DCX_NGC_33', 0, 0, 0),
    (3402, 'PCM', 0x00002202, 'NGC_TGT_IDLE', '', 'Sample: Target idle speed', 2, 0, 'Engine', 'UNM', 2, 'rpm', 'PID', 'TGT IDLE', 'DCX_NGC_33', 0, 0, 0),
    (3403, 'PCM', 0x00002203, 'NGC_FUEL_MODE', '', 'Sample: Fuel system mode', 1, 0, 'Fuel', 'ENM', 1, '', 'PID', 'FUEL MODE', 'DCX_NGC_33', 0, 0, 0),
    (3404, 'PCM', 0x8005D4A2, 'Injec PW', 'Injec PW', 'Sample: Injector pulse width', 2, 0, 'Fuel', 'UNM', 2, 'uSec', 'DMR', 'Injec PW', 'DCX_NGC_33', 0, 0, 0),
    (3405, 'TCM', 0x000022A0, 'NGC_TRANS_TEMP', '', 'Sample: Transmission temperature', 1, 0, 'Transmission', 'UNM', 1, 'C', 'PID', 'TRANS TEMP', 'DCX_NGC_33', 0, 0, 0);

INSERT INTO param_to_conv (id, ParameterID, Mask, Shift, Description, ConverterID) VALUES
    -- 0x00002201 NGC_SPARK
    (340101, 3401, '0', 0, '', 602),
    -- 0x00002202 NGC_TGT_IDLE
    (340201, 3402, '0', 0, '', 6),
    -- 0x00002203 NGC_FUEL_MODE
    (340301, 3403, '0', 0, '', 634),
    (340302, 3403, '0', 0, '', 635),
    (340303, 3403, '0', 0, '', 636),
    (340304, 3403, '0', 0, '', 637),
    -- 0x8005D4A2 Injec PW
    (340401, 3404, '0', 0, '', 606),
    -- 0x000022A0 NGC_TRANS_TEMP
    (340501, 3405, '0', 0, '', 2);

-- ===== set DCX_VAR08 =====

INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, AltAcronym, Description, Size, Sign, ModuleSection, QuantityType, Priority, DefaultUnits, ReadType, RavlAcronym, SetName, Packed, PackedSize, BitSupport) VALUES
    (3501, 'PCM', 0x00002301, 'V08_CAM', '', 'Sample: Intake cam phaser position (signed)', 1, 1, 'Engine', 'SNM', 1, 'deg', 'PID', 'Cam Pos', 'DCX_VAR08', 0, 0, 0),
    (3502, 'PCM', 0x00002302, 'V08_KNOCK', '', 'Sample: Knock retard', 1, 0, 'Ignition', 'UNM', 2, 'deg', 'PID', 'Knock', 'DCX_VAR08', 0, 0, 0),
    (3503, 'PCM', 0x00002303, 'V08_SWITCHES', '', 'Sample: Switch inputs', 1, 0, 'Status', 'PKT', 1, '', 'PID', 'Switches', 'DCX_VAR08', 0, 0, 0),
    (3504, 'PCM', 0x80062480, 'V08_LTFT', '', 'Sample: Long term adaptive fuel in RAM (signed)', 1, 1, 'Fuel', 'SNM', 1, '%', 'DMR', 'Adaptive', 'DCX_VAR08', 0, 0, 0),
    (3505, 'SPAMMED', 0x10002500, 'V08_VSS_BCAST', '', 'Sample: Vehicle speed broadcast (frame $250)', 1, 0, 'Vehicle', 'UNM', 1, 'kph', 'SPAMMED', 'Speed Bcast', 'DCX_VAR08', 0, 0, 0);

INSERT INTO param_to_conv (id, ParameterID, Mask, Shift, Description, ConverterID) VALUES
    -- 0x00002301 V08_CAM
    (350101, 3501, '0', 0, '', 602),
    -- 0x00002302 V08_KNOCK
    (350201, 3502, '0', 0, '', 8),
    -- 0x00002303 V08_SWITCHES
    (350301, 3503, '1', 0, 'Brake switch', 100),
    (350302, 3503, '1', 0, 'Brake switch', 101),
    (350303, 3503, '1', 1, 'Clutch switch', 100),
    (350304, 3503, '1', 1, 'Clutch switch', 101),
    (350305, 3503, '1', 2, 'Park/neutral switch', 100),
    (350306, 3503, '1', 2, 'Park/neutral switch', 101),
    (350307, 3503, '1', 3, 'A/C switch', 100),
    (350308, 3503, '1', 3, 'A/C switch', 101),
    -- 0x80062480 V08_LTFT
    (350401, 3504, '0', 0, '', 617),
    -- 0x10002500 V08_VSS_BCAST
    (350501, 3505, '0', 0, '', 7);

-- ===== set DCX_VAR11 =====

INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, AltAcronym, Description, Size, Sign, ModuleSection, QuantityType, Priority, DefaultUnits, ReadType, RavlAcronym, SetName, Packed, PackedSize, BitSupport) VALUES
    (3601, 'PCM', 0x00002401, 'V11_ETC_DES', '', 'Sample: Desired throttle opening', 1, 0, 'Air', 'UNM', 2, '%', 'PID', 'ETC Des', 'DCX_VAR11', 0, 0, 0),
    (3602, 'PCM', 0x00002402, 'V11_OIL_PRESS', '', 'Sample: Oil pressure', 1, 0, 'Engine', 'UNM', 1, 'kPa', 'PID', 'Oil Press', 'DCX_VAR11', 0, 0, 0),
    (3603, 'PCM', 0x00002403, 'V11_MDS', '', 'Sample: Cylinder deactivation active', 1, 0, 'Engine', 'BLN', 1, '', 'PID', 'MDS', 'DCX_VAR11', 0, 0, 0),
    (3604, 'PCM', 0x80073B00, 'V11_TQ_DES', '', 'Sample: Desired torque (float)', 4, 0, 'Torque', 'FLT', 1, 'Nm', 'DMR', 'Tq Des', 'DCX_VAR11', 0, 0, 0),
    (3605, 'TCM', 0x000024A0, 'V11_LINE_PRESS', '', 'Sample: Line pressure', 1, 0, 'Transmission', 'UNM', 1, 'kPa', 'PID', 'Line Press', 'DCX_VAR11', 0, 0, 0);

INSERT INTO param_to_conv (id, ParameterID, Mask, Shift, Description, ConverterID) VALUES
    -- 0x00002401 V11_ETC_DES
    (360101, 3601, '0', 0, '', 1),
    -- 0x00002402 V11_OIL_PRESS
    (360201, 3602, '0', 0, '', 4),
    -- 0x00002403 V11_MDS
    (360301, 3603, '1', 0, '', 32),
    -- 0x80073B00 V11_TQ_DES
    (360401, 3604, '0', 0, '', 611),
    -- 0x000024A0 V11_LINE_PRESS
    (360501, 3605, '0', 0, '', 4);

-- ===== set FORD_GENERAL =====

INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, AltAcronym, Description, Size, Sign, ModuleSection, QuantityType, Priority, DefaultUnits, ReadType, RavlAcronym, SetName, Packed, PackedSize, BitSupport) VALUES
    (3701, 'PCM', 0x00001601, 'F_SPARK', '', 'Sample: Spark advance (signed)', 1, 1, 'Ignition', 'SNM', 2, 'deg', 'PID', 'Spark', 'FORD_GENERAL', 0, 0, 0),
    (3702, 'PCM', 0x00001602, 'F_FRP', '', 'Sample: Fuel rail pressure', 2, 0, 'Fuel', 'UNM', 1, 'kPa', 'PID', 'FRP', 'FORD_GENERAL', 0, 0, 0),
    (3703, 'PCM', 0x00001603, 'F_FUEL_MODE', '', 'Sample: Fuel control mode', 1, 0, 'Fuel', 'ENM', 1, '', 'PID', 'Fuel Mode', 'FORD_GENERAL', 0, 0, 0),
    (3704, 'PCM', 0x00001604, 'F_INPUTS', '', 'Sample: Switch inputs', 1, 0, 'Status', 'PKT', 1, '', 'PID', 'Inputs', 'FORD_GENERAL', 0, 0, 0),
    (3705, 'PCM', 0x8008F2A0, 'Injec PW', 'Injec PW', 'Sample: Injector pulse width', 2, 0, 'Fuel', 'UNM', 2, 'uSec', 'DMR', 'Injec PW', 'FORD_GENERAL', 0, 0, 0),
    (3706, 'PCM', 0x8008E400, 'F_DES_LAMBDA', '', 'Sample: Desired lambda (float)', 4, 0, 'Fuel', 'FLT', 1, 'lambda', 'DMR', 'Des Lambda', 'FORD_GENERAL', 0, 0, 0),
    (3707, 'TCM', 0x00001E1C, 'F_TFT', '', 'Sample: Transmission fluid temperature (signed)', 2, 1, 'Transmission', 'SNM', 2, 'C', 'PID', 'TFT', 'FORD_GENERAL', 0, 0, 0),
    (3708, 'TCM', 0x00001E1F, 'F_OSS', '', 'Sample: Output shaft speed', 2, 0, 'Transmission', 'UNM', 1, 'rpm', 'PID', 'OSS', 'FORD_GENERAL', 0, 0, 0),
    (3709, 'SPAMMED', 0x10002010, 'F_RPM_BCAST', '', 'Sample: Engine speed broadcast (frame $201)', 2, 0, 'Engine', 'UNM', 1, 'rpm', 'SPAMMED', 'RPM Bcast', 'FORD_GENERAL', 0, 0, 0);

INSERT INTO param_to_conv (id, ParameterID, Mask, Shift, Description, ConverterID) VALUES
    -- 0x00001601 F_SPARK
    (370101, 3701, '0', 0, '', 602),
    -- 0x00001602 F_FRP
    (370201, 3702, '0', 0, '', 13),
    -- 0x00001603 F_FUEL_MODE
    (370301, 3703, '0', 0, '', 621),
    (370302, 3703, '0', 0, '', 622),
    (370303, 3703, '0', 0, '', 623),
    (370304, 3703, '0', 0, '', 624),
    (370305, 3703, '0', 0, '', 625),
    -- 0x00001604 F_INPUTS
    (370401, 3704, '1', 0, 'Brake on/off', 100),
    (370402, 3704, '1', 0, 'Brake on/off', 101),
    (370403, 3704, '1', 1, 'Clutch', 100),
    (370404, 3704, '1', 1, 'Clutch', 101),
    (370405, 3704, '1', 2, 'Power steering pressure', 100),
    (370406, 3704, '1', 2, 'Power steering pressure', 101),
    -- 0x8008F2A0 Injec PW
    (370501, 3705, '0', 0, '', 606),
    -- 0x8008E400 F_DES_LAMBDA
    (370601, 3706, '0', 0, '', 612),
    -- 0x00001E1C F_TFT
    (370701, 3707, '0', 0, '', 615),
    -- 0x00001E1F F_OSS
    (370801, 3708, '0', 0, '', 6),
    -- 0x10002010 F_RPM_BCAST
    (370901, 3709, '0', 0, '', 6);

-- ===== set FORD_64_TURBO =====

INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, AltAcronym, Description, Size, Sign, ModuleSection, QuantityType, Priority, DefaultUnits, ReadType, RavlAcronym, SetName, Packed, PackedSize, BitSupport) VALUES
    (3801, 'PCM', 0x00001701, 'F64_BOOST_DES', '', 'Sample: Desired boost pressure', 2, 0, 'Turbocharger', 'UNM', 2, 'kPa', 'PID', 'Boost Des', 'FORD_64_TURBO', 0, 0, 0),
    (3802, 'PCM', 0x00001702, 'F64_BOOST_ACT', '', 'Sample: Actual boost pressure', 2, 0, 'Turbocharger', 'UNM', 2, 'kPa', 'PID', 'Boost Act', 'FORD_64_TURBO', 0, 0, 0),
    (3803, 'PCM', 0x00001703, 'F64_VGT_DC', '', 'Sample: VGT duty cycle', 1, 0, 'Turbocharger', 'UNM', 1, '%', 'PID', 'VGT DC', 'FORD_64_TURBO', 0, 0, 0),
    (3804, 'PCM', 0x00001704, 'F64_EGT', '', 'Sample: Turbine inlet temperature', 2, 0, 'Turbocharger', 'UNM', 1, 'C', 'PID', 'EGT', 'FORD_64_TURBO', 0, 0, 0),
    (3805, 'PCM', 0x80094C00, 'F64_TURBO_RPM', '', 'Sample: Turbocharger speed in RAM', 2, 0, 'Turbocharger', 'UNM', 1, 'rpm', 'DMR', 'Turbo RPM', 'FORD_64_TURBO', 0, 0, 0);

INSERT INTO param_to_conv (id, ParameterID, Mask, Shift, Description, ConverterID) VALUES
    -- 0x00001701 F64_BOOST_DES
    (380101, 3801, '0', 0, '', 620),
    -- 0x00001702 F64_BOOST_ACT
    (380201, 3802, '0', 0, '', 620),
    -- 0x00001703 F64_VGT_DC
    (380301, 3803, '0', 0, '', 1),
    -- 0x00001704 F64_EGT
    (380401, 3804, '0', 0, '', 16),
    -- 0x80094C00 F64_TURBO_RPM
    (380501, 3805, '0', 0, '', 600);

-- ===== set FORD_60_DIESEL =====

INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, AltAcronym, Description, Size, Sign, ModuleSection, QuantityType, Priority, DefaultUnits, ReadType, RavlAcronym, SetName, Packed, PackedSize, BitSupport) VALUES
    (3901, 'PCM', 0x00001801, 'F60_ICP', '', 'Sample: Injection control pressure', 2, 0, 'Fuel', 'UNM', 2, 'kPa', 'PID', 'ICP', 'FORD_60_DIESEL', 0, 0, 0),
    (3902, 'PCM', 0x00001802, 'F60_MFDES', '', 'Sample: Desired mass fuel', 2, 0, 'Fuel', 'UNM', 2, 'mg', 'PID', 'MFDES', 'FORD_60_DIESEL', 0, 0, 0),
    (3903, 'PCM', 0x00001803, 'F60_TIMING', '', 'Sample: Injection timing (signed)', 2, 1, 'Fuel', 'SNM', 2, 'deg', 'PID', 'Inj Timing', 'FORD_60_DIESEL', 0, 0, 0),
    (3904, 'PCM', 0x00001804, 'F60_FICM_V', '', 'Sample: Injector driver module supply voltage', 1, 0, 'Engine', 'UNM', 1, 'V', 'PID', 'FICM V', 'FORD_60_DIESEL', 0, 0, 0),
    (3905, 'PCM', 0x800A3100, 'F60_MAIN_PW', '', 'Sample: Main injection on-time in RAM', 2, 0, 'Fuel', 'UNM', 1, 'ms', 'DMR', 'Main PW', 'FORD_60_DIESEL', 0, 0, 0);

INSERT INTO param_to_conv (id, ParameterID, Mask, Shift, Description, ConverterID) VALUES
    -- 0x00001801 F60_ICP
    (390101, 3901, '0', 0, '', 620),
    -- 0x00001802 F60_MFDES
    (390201, 3902, '0', 0, '', 610),
    -- 0x00001803 F60_TIMING
    (390301, 3903, '0', 0, '', 603),
    -- 0x00001804 F60_FICM_V
    (390401, 3904, '0', 0, '', 616),
    -- 0x800A3100 F60_MAIN_PW
    (390501, 3905, '0', 0, '', 607);

-- ===== set COMMON =====

INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, AltAcronym, Description, Size, Sign, ModuleSection, QuantityType, Priority, DefaultUnits, ReadType, RavlAcronym, SetName, Packed, PackedSize, BitSupport) VALUES
    (2001, 'PCM', 0x0000F40C, 'DID_RPM', '', 'Sample: Engine speed through data identifier $F40C', 2, 0, 'Engine', 'UNM', 0, 'rpm', 'PID', 'RPM (DID)', 'COMMON', 0, 0, 0),
    (2002, 'PCM', 0x0000F405, 'DID_ECT', '', 'Sample: Coolant temperature through data identifier $F405', 1, 0, 'Engine', 'UNM', 0, 'C', 'PID', 'ECT (DID)', 'COMMON', 0, 0, 0),
    (2003, 'PCM', 0x0000F442, 'DID_VPWR', '', 'Sample: Module supply voltage through data identifier $F442', 2, 0, 'Engine', 'UNM', 0, 'V', 'PID', 'Volts (DID)', 'COMMON', 0, 0, 0);

INSERT INTO param_to_conv (id, ParameterID, Mask, Shift, Description, ConverterID) VALUES
    -- 0x0000F40C DID_RPM
    (200101, 2001, '0', 0, '', 6),
    -- 0x0000F405 DID_ECT
    (200201, 2002, '0', 0, '', 2),
    -- 0x0000F442 DID_VPWR
    (200301, 2003, '0', 0, '', 17);

-- ===== set 12612 =====

INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, AltAcronym, Description, Size, Sign, ModuleSection, QuantityType, Priority, DefaultUnits, ReadType, RavlAcronym, SetName, Packed, PackedSize, BitSupport) VALUES
    (4001, 'PCM', 0x00001201, 'CAL_AIR_CORR', '', 'Sample: Calibration airflow correction (signed)', 1, 1, 'Air', 'SNM', 1, '%', 'PID', 'Air Corr', '12612', 0, 0, 0),
    (4002, 'PCM', 0x800B0C80, 'CAL_FAN', '', 'Sample: Cooling fan state', 1, 0, 'Engine', 'ENM', 1, '', 'DMR', 'Fan', '12612', 0, 0, 0);

INSERT INTO param_to_conv (id, ParameterID, Mask, Shift, Description, ConverterID) VALUES
    -- 0x00001201 CAL_AIR_CORR
    (400101, 4001, '0', 0, '', 617),
    -- 0x800B0C80 CAL_FAN
    (400201, 4002, '0', 0, '', 638),
    (400202, 4002, '0', 0, '', 639),
    (400203, 4002, '0', 0, '', 640);

-- ===== set ACCESSORY_SENSORS =====

INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, AltAcronym, Description, Size, Sign, ModuleSection, QuantityType, Priority, DefaultUnits, ReadType, RavlAcronym, SetName, Packed, PackedSize, BitSupport) VALUES
    (5001, 'WIDEBAND', 0x20000001, 'WB_AFR', '', 'Sample: Wide-band air/fuel ratio (accessory)', 2, 0, 'Wideband', 'UNM', 2, 'AFR', 'SENSOR', 'WB AFR', 'ACCESSORY_SENSORS', 0, 0, 0),
    (5002, 'WIDEBAND', 0x20000002, 'WB_VOLT', '', 'Sample: Wide-band controller supply voltage (accessory)', 2, 0, 'Wideband', 'UNM', 0, 'V', 'SENSOR', 'WB Volts', 'ACCESSORY_SENSORS', 0, 0, 0),
    (5003, 'EGT', 0x20000101, 'EGT_PROBE', '', 'Sample: Exhaust gas temperature probe (accessory)', 2, 0, 'EGT', 'UNM', 2, 'C', 'SENSOR', 'EGT Probe', 'ACCESSORY_SENSORS', 0, 0, 0);

INSERT INTO param_to_conv (id, ParameterID, Mask, Shift, Description, ConverterID) VALUES
    -- 0x20000001 WB_AFR
    (500101, 5001, '0', 0, '', 618),
    -- 0x20000002 WB_VOLT
    (500201, 5002, '0', 0, '', 17),
    -- 0x20000101 EGT_PROBE
    (500301, 5003, '0', 0, '', 619);

-- ===== VIN patterns =====

INSERT INTO vins (Pattern, Year, Make, Model) VALUES
    ('1G*EK19T*Y', '2000', 'GM', 'Silverado/Sierra 1500 4WD 4.8L'),
    ('1GCEK19**Y', '2000', 'Chevrolet Truck', 'Silverado 1500 4WD'),
    ('1GCEK19T*Y', '2000', 'Chevrolet Truck', 'Silverado 1500 4WD 4.8L'),
    ('1GC*K****Y', '2000', 'Chevrolet Truck', 'Silverado 4WD'),
    ('1GCGK29U*1', '2001', 'Chevrolet Truck', 'Silverado 2500HD 4WD 6.0L'),
    ('1GCHK23**2', '2002', 'Chevrolet Truck', 'Silverado 2500HD 4WD'),
    ('1GCHK23D*6', '2006', 'Chevrolet Truck', 'Silverado 2500HD 4WD 6.6L Duramax'),
    ('1GC*K2***6', '2006', 'Chevrolet Truck', 'Silverado HD 4WD'),
    ('1GTHK23D*6', '2006', 'GMC Truck', 'Sierra 2500HD 4WD 6.6L Duramax'),
    ('1G1YY26U*5', '2005', 'Chevrolet', 'Corvette 6.0L'),
    ('1G1YY22G*6', '2006', 'Chevrolet', 'Corvette'),
    ('2G1FK1EJ*A', '2010', 'Chevrolet', 'Camaro SS'),
    ('1GC4K0C8*B', '2011', 'Chevrolet Truck', 'Silverado 2500HD 6.6L Duramax'),
    ('1G1FF1R7*H', '2017', 'Chevrolet', 'Camaro SS 6.2L'),
    ('3GCUYDED*M', '2021', 'Chevrolet Truck', 'Silverado 1500 5.3L'),
    ('1GCUYDED*R', '2024', 'Chevrolet Truck', 'Silverado 1500 5.3L'),
    ('1GT49REY*R', '2024', 'GMC Truck', 'Sierra 2500HD 6.6L Duramax'),
    ('1GCUDDED*S', '2025', 'Chevrolet Truck', 'Silverado 1500 5.3L'),
    ('1GNSKCKD*T', '2026', 'Chevrolet Truck', 'Tahoe 4WD'),
    ('1GCEK14**R', '1994', 'Chevrolet Truck', 'C/K 1500 4WD'),
    ('1FTSW21P*6', '2006', 'Ford', 'F-250 Super Duty 6.0L Power Stroke'),
    ('1FT*W2***6', '2006', 'Ford', 'Super Duty Pickup'),
    ('1FTSW21**8', '2008', 'Ford', 'F-250 Super Duty Crew Cab 4WD'),
    ('1FTSW21R*8', '2008', 'Ford', 'F-250 Super Duty 6.4L Power Stroke'),
    ('1FT7W2BT*C', '2012', 'Ford', 'F-250 Super Duty 6.7L Power Stroke'),
    ('1FTFW1ET*D', '2013', 'Ford', 'F-150 3.5L EcoBoost'),
    ('1ZVHT82H*9', '2009', 'Ford', 'Mustang GT 4.6L'),
    ('1FA6P8CF*F', '2015', 'Ford', 'Mustang GT 5.0L'),
    ('1FA6P8CF*K', '2019', 'Ford', 'Mustang GT 5.0L'),
    ('1FTFW1E5*R', '2024', 'Ford', 'F-150 5.0L'),
    ('1FT8W3BT*S', '2025', 'Ford', 'F-350 Super Duty 6.7L Power Stroke'),
    ('1FTFW3L8*T', '2026', 'Ford', 'F-150 3.5L EcoBoost'),
    ('1B7KF236*Y', '2000', 'Dodge', 'Ram 2500 5.9L Cummins'),
    ('1B3ES66S*5', '2005', 'Dodge', 'Neon SRT-4'),
    ('1D7HU18D*5', '2005', 'Dodge', 'Ram 1500 4WD 5.7L HEMI'),
    ('1D7KS28C*6', '2006', 'Dodge', 'Ram 2500 4WD 5.9L Cummins'),
    ('1D7KS28**6', '2006', 'Dodge', 'Ram 2500 4WD'),
    ('2C3KA63H*6', '2006', 'Chrysler', '300C 5.7L HEMI'),
    ('1B3HB48B*7', '2007', 'Dodge', 'Caliber'),
    ('3D7KS28C*7', '2007', 'Dodge', 'Ram 2500 5.9L Cummins'),
    ('3D7KS28A*8', '2008', 'Dodge', 'Ram 2500 6.7L Cummins'),
    ('2B3KA53H*8', '2008', 'Dodge', 'Charger R/T 5.7L HEMI'),
    ('2C3CDXCT*J', '2018', 'Dodge', 'Charger R/T 5.7L HEMI'),
    ('3C6UR5DL*F', '2015', 'Ram Truck', '2500 6.7L Cummins'),
    ('3C6UR5DL*R', '2024', 'Ram Truck', '2500 6.7L Cummins'),
    ('1C6SRFFT*T', '2026', 'Ram Truck', '1500 5.7L HEMI');

COMMIT;
