-- The learning record on a school server (PostgreSQL), schema version 6. Run as the database's
-- owner, on a new database or on one made by an earlier version (its rows are kept; running it
-- again changes nothing):
--   psql -d minaton -f server_schema.sql
-- Then make a login for the pupils' computers and one for the teacher, for example:
--   CREATE ROLE minaton_pc LOGIN PASSWORD '…' IN ROLE minaton_pupils;
--   CREATE ROLE minaton_teacher LOGIN PASSWORD '…' IN ROLE minaton_teachers;
-- or, instead of the shared minaton_pc, a login for each computer named after its host name, which
-- may add only that computer's trips:
--   CREATE ROLE "pc-01" LOGIN PASSWORD '…' IN ROLE minaton_computers;
-- The pupils' computers may only add records and read the class list, the errand cards and the
-- register levels; only the teacher's role may read or delete records, and keep the others. A
-- pupil's records go with SELECT minaton_delete_pupil('name'), which also keeps out that pupil's
-- older trips still on their way from a computer.

BEGIN;
SET LOCAL search_path = public;
SET LOCAL client_min_messages = warning;

DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'minaton_pupils') THEN
        CREATE ROLE minaton_pupils NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'minaton_teachers') THEN
        CREATE ROLE minaton_teachers NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'minaton_computers') THEN
        CREATE ROLE minaton_computers NOLOGIN;
    END IF;
    IF NOT pg_has_role('minaton_computers', 'minaton_pupils', 'MEMBER') THEN
        GRANT minaton_pupils TO minaton_computers;
    END IF;
END
$$;

-- Each step brings the tables one version on; a new database goes through all of them, so that
-- it ends up exactly like one brought up to date.
DO $$
DECLARE
    current_version integer;
BEGIN
    IF to_regclass('public.minaton_schema') IS NOT NULL THEN
        SELECT version INTO STRICT current_version FROM minaton_schema;
    ELSIF to_regclass('public.trips') IS NOT NULL THEN
        current_version := 1;
    ELSE
        current_version := 0;
    END IF;
    IF current_version > 6 THEN
        RAISE EXCEPTION 'this database has schema version %, newer than this script''s 6',
            current_version;
    END IF;

    IF current_version < 1 THEN
        CREATE TABLE trips (
            id uuid PRIMARY KEY,
            pupil text NOT NULL,
            computer text NOT NULL,
            shop text NOT NULL,
            started_at timestamptz NOT NULL
        );
        CREATE TABLE events (
            id uuid PRIMARY KEY,
            trip_id uuid NOT NULL REFERENCES trips (id) ON DELETE CASCADE,
            sequence integer NOT NULL,
            at timestamptz NOT NULL,
            kind text NOT NULL,
            detail jsonb NOT NULL,
            UNIQUE (trip_id, sequence)
        );
        CREATE INDEX trips_by_pupil ON trips (pupil, started_at);
    END IF;

    IF current_version < 2 THEN
        -- Rows from before have no sending time; they count as received when they happened.
        ALTER TABLE trips ADD COLUMN received_at timestamptz, ADD COLUMN sent_at timestamptz,
            ADD COLUMN login text NOT NULL DEFAULT '';
        UPDATE trips SET received_at = started_at;
        ALTER TABLE trips ALTER COLUMN received_at SET DEFAULT now(),
            ALTER COLUMN received_at SET NOT NULL, ALTER COLUMN login SET DEFAULT session_user;
        ALTER TABLE events ADD COLUMN received_at timestamptz, ADD COLUMN sent_at timestamptz;
        UPDATE events SET received_at = at;
        ALTER TABLE events ALTER COLUMN received_at SET DEFAULT now(),
            ALTER COLUMN received_at SET NOT NULL;
        CREATE INDEX trips_by_login ON trips (login, received_at);
        -- The teacher's program reads what arrived since it last looked.
        CREATE INDEX trips_by_arrival ON trips (received_at, id);
        CREATE INDEX events_by_arrival ON events (received_at, id);

        CREATE TABLE deletions (
            id bigserial PRIMARY KEY,
            pupil_digest text NOT NULL,
            deleted_at timestamptz NOT NULL DEFAULT now()
        );
        CREATE INDEX deletions_by_pupil ON deletions (pupil_digest, deleted_at);
        CREATE TABLE deleted_trips (
            trip_id uuid PRIMARY KEY,
            deleted_at timestamptz NOT NULL DEFAULT now()
        );

        CREATE TABLE minaton_schema (version integer NOT NULL);
        CREATE UNIQUE INDEX minaton_schema_one_row ON minaton_schema ((true));
        INSERT INTO minaton_schema VALUES (2);
    END IF;

    IF current_version < 3 THEN
        -- The class list; a trip names its pupil by the list's id as well as by name.
        ALTER TABLE trips ADD COLUMN pupil_id text;
        CREATE INDEX trips_by_pupil_id ON trips (pupil_id, started_at);
        CREATE TABLE class_pupils (
            id text PRIMARY KEY,
            name text NOT NULL,
            kana text NOT NULL,
            mark text NOT NULL,
            photo bytea,
            position integer NOT NULL,
            retired boolean NOT NULL DEFAULT false
        );
        UPDATE minaton_schema SET version = 3;
    END IF;

    IF current_version < 4 THEN
        -- What the teacher sets for the practice. A card's items and pupils are JSON arrays; the
        -- level of the pupil '' is the class's.
        CREATE TABLE errand_cards (
            id text PRIMARY KEY,
            name text NOT NULL,
            shop text NOT NULL,
            items text NOT NULL,
            budget integer,
            pupils text NOT NULL,
            position integer NOT NULL,
            withdrawn boolean NOT NULL DEFAULT false
        );
        CREATE TABLE register_levels (
            pupil_id text PRIMARY KEY,
            offered integer NOT NULL
        );
        UPDATE minaton_schema SET version = 4;
    END IF;

    IF current_version < 5 THEN
        -- How much each trip holds, so that no trip grows without bound; and each computer's
        -- trips by arrival, so that one computer's flood pauses that computer alone.
        CREATE TABLE trip_sizes (
            trip_id uuid PRIMARY KEY REFERENCES trips (id) ON DELETE CASCADE,
            events integer NOT NULL,
            bytes bigint NOT NULL
        );
        INSERT INTO trip_sizes (trip_id, events, bytes)
            SELECT trip_id, count(*), sum(octet_length(detail::text)) FROM events GROUP BY trip_id;
        CREATE INDEX trips_by_computer ON trips (login, computer, received_at);
        UPDATE minaton_schema SET version = 5;
    END IF;

    IF current_version < 6 THEN
        -- What the teacher's program knows between two imports of the school's roster: the
        -- class chosen and who was in it, which a delta of the roster does not repeat.
        CREATE TABLE teacher_notes (
            key text PRIMARY KEY CHECK (length(key) BETWEEN 1 AND 100),
            value text NOT NULL CHECK (octet_length(value) <= 1048576)
        );
        UPDATE minaton_schema SET version = 6;
    END IF;
END
$$;

-- The functions below run with the owner's rights; nobody else may put objects in their way.
DO $$
BEGIN
    IF pg_has_role((SELECT nspowner FROM pg_namespace WHERE nspname = 'public'), 'USAGE') THEN
        REVOKE CREATE ON SCHEMA public FROM PUBLIC;
    END IF;
END
$$;

CREATE OR REPLACE FUNCTION minaton_refuse(field text, message text) RETURNS void
    LANGUAGE plpgsql
    SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
    RAISE EXCEPTION USING ERRCODE = 'check_violation', MESSAGE = message, COLUMN = field;
END
$$;

-- A text kept for the class: from `shortest` to `longest` characters (counted without what shows
-- as nothing at either end when `trimmed`), and no control character nor mark that reorders
-- text. Every guard checks its texts with this one rule, as the computers do before sending.
CREATE OR REPLACE FUNCTION minaton_check_text(field text, value text, shortest integer, longest integer,
                                              trimmed boolean DEFAULT false) RETURNS void
    LANGUAGE plpgsql
    SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
    -- Blanks and the characters that take no room.
    nothing constant text := U&' \00A0\1680\2000\2001\2002\2003\2004\2005\2006\2007\2008\2009\200A\2028\2029\202F\205F\3000\200B\200C\200D\2060\FEFF';
BEGIN
    IF NOT char_length(CASE WHEN trimmed THEN btrim(value, nothing) ELSE value END)
                BETWEEN shortest AND longest
            OR char_length(value) > longest
            OR value ~ '[\u0001-\u001f\u007f-\u009f\u202a-\u202e\u2066-\u2069]' THEN
        PERFORM minaton_refuse(field, CASE WHEN shortest = 0
            THEN format('%s must be at most %s characters, no control characters', field, longest)
            ELSE format('%s must be %s to %s characters, no control characters', field, shortest, longest)
            END);
    END IF;
END
$$;

-- A program's name, as a trip's shop and an errand card's name it: one rule for both.
CREATE OR REPLACE FUNCTION minaton_check_program(field text, value text) RETURNS void
    LANGUAGE plpgsql
    SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
    IF value !~ '^[a-z0-9_-]{1,40}$' THEN
        PERFORM minaton_refuse(field, field || ' must be a program''s name');
    END IF;
END
$$;

-- The owner loads and restores in bulk; the bounds on floods are for everyone else.
CREATE OR REPLACE FUNCTION minaton_by_owner() RETURNS boolean
    LANGUAGE sql STABLE
    SET search_path = pg_catalog, public, pg_temp
AS $$
    SELECT pg_has_role(session_user, relowner, 'MEMBER') FROM pg_class
    WHERE oid = 'public.trips'::regclass
$$;

CREATE OR REPLACE FUNCTION minaton_pupil_digest(pupil text) RETURNS text
    LANGUAGE sql IMMUTABLE
    SET search_path = pg_catalog, public, pg_temp
AS $$
    SELECT encode(sha256(convert_to(pupil, 'UTF8')), 'hex')
$$;

-- How far the sending computer's clock is behind the server's: 0 for a sender that does not say
-- when it sent. In seconds, so that a shift across a change of daylight saving stays exact.
CREATE OR REPLACE FUNCTION minaton_clock_shift(sent_at timestamptz) RETURNS interval
    LANGUAGE plpgsql STABLE
    SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
    IF sent_at IS NULL THEN
        RETURN interval '0';
    END IF;
    IF NOT isfinite(sent_at) THEN
        PERFORM minaton_refuse('sent_at', 'sent_at must be within 2 days of the server''s clock');
    END IF;
    IF sent_at < now() - interval '2 days' OR sent_at > now() + interval '2 days' THEN
        PERFORM minaton_refuse('sent_at', 'sent_at must be within 2 days of the server''s clock');
    END IF;
    RETURN make_interval(secs => extract(epoch FROM now() - sent_at));
END
$$;

CREATE OR REPLACE FUNCTION minaton_check_time(field text, happened timestamptz, shift interval)
    RETURNS void
    LANGUAGE plpgsql STABLE
    SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
    IF happened IS NULL THEN
        RETURN;
    END IF;
    -- Finite and near now before any sum, which could otherwise overflow.
    IF NOT isfinite(happened) OR happened < timestamptz '2000-01-01 00:00:00+00'
            OR happened > now() + interval '2 days 5 minutes' THEN
        PERFORM minaton_refuse(field, field || ' must be a time from 2000 on, not in the future');
    END IF;
    IF happened + shift > now() + interval '5 minutes' THEN
        PERFORM minaton_refuse(field, field || ' must be a time from 2000 on, not in the future');
    END IF;
END
$$;

-- As the register judges a payment: the money handed less the bill, to the nearest yen with ties
-- to even (a count may be typed with a fraction).
CREATE OR REPLACE FUNCTION minaton_check_payment(detail jsonb) RETURNS void
    LANGUAGE plpgsql IMMUTABLE
    SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
    handed numeric;
    bill numeric;
    change numeric;
    difference double precision;
    agrees boolean;
BEGIN
    IF jsonb_typeof(detail -> 'handed') IS DISTINCT FROM 'number'
            OR jsonb_typeof(detail -> 'bill') IS DISTINCT FROM 'number'
            OR jsonb_typeof(detail -> 'change') IS DISTINCT FROM 'number'
            OR jsonb_typeof(detail -> 'outcome') IS DISTINCT FROM 'string' THEN
        PERFORM minaton_refuse('detail',
            'detail of a payment must give the numbers handed, bill and change, and its outcome');
    END IF;
    handed := (detail -> 'handed')::numeric;
    bill := (detail -> 'bill')::numeric;
    change := (detail -> 'change')::numeric;
    IF abs(handed) > 1e15 OR bill <> trunc(bill) OR abs(bill) > 2147483647
            OR change <> trunc(change) OR change < 0 OR change > 2147483647 THEN
        PERFORM minaton_refuse('detail', 'detail of a payment has money out of range');
    END IF;
    difference := round(handed::double precision - bill::double precision);
    agrees := CASE detail ->> 'outcome'
        WHEN 'exact' THEN difference = 0 AND change = 0
        WHEN 'change' THEN difference > 0 AND change = difference
        WHEN 'not-enough' THEN difference < 0 AND change = 0
        ELSE false
    END;
    IF NOT agrees THEN
        PERFORM minaton_refuse('detail',
            'detail of a payment must have an outcome that agrees with handed, bill and change');
    END IF;
END
$$;

-- What an errand card came to: the card, and each line as wanted and bought.
CREATE OR REPLACE FUNCTION minaton_check_errand(detail jsonb) RETURNS void
    LANGUAGE plpgsql IMMUTABLE
    SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
    part text;
    most_lines integer;
    line jsonb;
BEGIN
    IF jsonb_typeof(detail -> 'card') IS DISTINCT FROM 'string'
            OR jsonb_typeof(detail -> 'name') IS DISTINCT FROM 'string'
            OR jsonb_typeof(detail -> 'matched') IS DISTINCT FROM 'boolean' THEN
        PERFORM minaton_refuse('detail', 'detail of an errand check must give its card');
    END IF;
    PERFORM minaton_check_text('detail', detail ->> 'card', 1, 100);
    PERFORM minaton_check_text('detail', detail ->> 'name', 1, 60, trimmed => true);
    FOREACH part IN ARRAY ARRAY['items', 'extras'] LOOP
        most_lines := CASE part WHEN 'items' THEN 8 ELSE 200 END;
        IF jsonb_typeof(detail -> part) IS DISTINCT FROM 'array'
                OR jsonb_array_length(detail -> part) > most_lines THEN
            PERFORM minaton_refuse('detail', 'detail of an errand check must give its lines');
        END IF;
        FOR line IN SELECT jsonb_array_elements(detail -> part) LOOP
            IF jsonb_typeof(line -> 'item') IS DISTINCT FROM 'string'
                    OR jsonb_typeof(line -> 'wanted') IS DISTINCT FROM 'number'
                    OR jsonb_typeof(line -> 'bought') IS DISTINCT FROM 'number' THEN
                PERFORM minaton_refuse('detail', 'detail of an errand check must give its lines');
            END IF;
            PERFORM minaton_check_text('detail', line ->> 'item', 1, 60);
            IF (line -> 'wanted')::numeric NOT BETWEEN 0 AND 1000000
                    OR (line -> 'wanted')::numeric <> trunc((line -> 'wanted')::numeric)
                    OR (line -> 'bought')::numeric NOT BETWEEN 0 AND 1000000000
                    OR (line -> 'bought')::numeric <> trunc((line -> 'bought')::numeric) THEN
                PERFORM minaton_refuse('detail', 'detail of an errand check has counts out of range');
            END IF;
        END LOOP;
    END LOOP;
END
$$;

CREATE OR REPLACE FUNCTION minaton_guard_trip() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
    shift interval;
    -- As text of the column's collation, so that the index serves the count below.
    sender text := session_user;
BEGIN
    PERFORM minaton_check_text('pupil', NEW.pupil, 1, 100);
    IF NEW.pupil_id IS NOT NULL THEN
        PERFORM minaton_check_text('pupil_id', NEW.pupil_id, 1, 100);
    END IF;
    PERFORM minaton_check_text('computer', NEW.computer, 1, 255);
    PERFORM minaton_check_program('shop', NEW.shop);
    shift := minaton_clock_shift(NEW.sent_at);
    PERFORM minaton_check_time('started_at', NEW.started_at, shift);

    -- Not a bad row but a pause: the sender tries again later. Each computer is paused on its
    -- own, so that one computer's flood on a shared login holds up no other.
    IF NOT minaton_by_owner() AND (
            SELECT count(*) FROM (
                SELECT FROM trips
                WHERE login = sender AND computer = NEW.computer
                    AND received_at > now() - interval '10 minutes'
                LIMIT 2000) recent) >= 2000 THEN
        RAISE EXCEPTION USING ERRCODE = 'program_limit_exceeded', COLUMN = 'computer',
            MESSAGE = 'computer may add at most 2000 trips in 10 minutes';
    END IF;
    -- A shared login that names ever new computers is bounded all the same.
    IF NOT minaton_by_owner() AND (
            SELECT count(*) FROM (
                SELECT FROM trips
                WHERE login = sender AND received_at > now() - interval '10 minutes'
                LIMIT 20000) recent) >= 20000 THEN
        RAISE EXCEPTION USING ERRCODE = 'program_limit_exceeded', COLUMN = 'login',
            MESSAGE = 'login may add at most 20000 trips in 10 minutes';
    END IF;

    -- A trip of a deleted pupil that started before the deletion arrives late: it is dropped, and
    -- noted so that its events are dropped too, without failing the sender.
    IF EXISTS (SELECT FROM deleted_trips WHERE trip_id = NEW.id)
            OR EXISTS (SELECT FROM deletions
                       WHERE pupil_digest = minaton_pupil_digest(NEW.pupil)
                           AND deleted_at > NEW.started_at + shift) THEN
        INSERT INTO deleted_trips (trip_id) VALUES (NEW.id) ON CONFLICT DO NOTHING;
        RETURN NULL;
    END IF;
    RETURN NEW;
END
$$;

CREATE OR REPLACE FUNCTION minaton_guard_event() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
    shift interval;
    detail_bytes integer;
    held_events integer;
    held_bytes bigint;
BEGIN
    IF NEW.kind NOT IN ('budget-set', 'budget-refused', 'category-left', 'quantity-refused',
                        'over-budget', 'payment', 'trip-ended', 'errand-shown',
                        'errand-checked') THEN
        PERFORM minaton_refuse('kind', 'kind must be one of the kinds of event of a trip');
    END IF;
    IF jsonb_typeof(NEW.detail) <> 'object' OR octet_length(NEW.detail::text) > 65536 THEN
        PERFORM minaton_refuse('detail', 'detail must be a JSON object of at most 65536 bytes');
    END IF;
    IF NEW.sequence NOT BETWEEN 1 AND 100000 THEN
        PERFORM minaton_refuse('sequence', 'sequence must be from 1 to 100000');
    END IF;
    shift := minaton_clock_shift(NEW.sent_at);
    PERFORM minaton_check_time('at', NEW.at, shift);
    IF NEW.kind = 'payment' THEN
        PERFORM minaton_check_payment(NEW.detail);
    ELSIF NEW.kind = 'errand-checked' THEN
        PERFORM minaton_check_errand(NEW.detail);
    END IF;

    IF EXISTS (SELECT FROM deleted_trips WHERE trip_id = NEW.trip_id) THEN
        RETURN NULL;
    END IF;
    -- A row sent again is skipped by its id and counts nothing.
    IF NOT minaton_by_owner() AND NOT EXISTS (SELECT FROM events WHERE id = NEW.id) THEN
        detail_bytes := octet_length(NEW.detail::text);
        INSERT INTO trip_sizes AS s (trip_id, events, bytes) VALUES (NEW.trip_id, 1, detail_bytes)
            ON CONFLICT (trip_id) DO UPDATE
            SET events = s.events + 1, bytes = s.bytes + detail_bytes
            RETURNING s.events, s.bytes INTO held_events, held_bytes;
        IF held_events > 2000 THEN
            PERFORM minaton_refuse('trip_id', 'trip_id may hold at most 2000 events');
        END IF;
        IF held_bytes > 1048576 THEN
            PERFORM minaton_refuse('trip_id', 'trip_id may hold at most 1048576 bytes of detail');
        END IF;
    END IF;
    RETURN NEW;
END
$$;

CREATE OR REPLACE FUNCTION minaton_bound_statement() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
    IF NOT minaton_by_owner() AND (SELECT count(*) FROM (SELECT FROM added LIMIT 101) s) > 100 THEN
        RAISE EXCEPTION USING ERRCODE = 'check_violation', TABLE = TG_TABLE_NAME,
            MESSAGE = 'one statement may add at most 100 rows to ' || TG_TABLE_NAME;
    END IF;
    RETURN NULL;
END
$$;

DROP TRIGGER IF EXISTS trips_guard ON trips;
CREATE TRIGGER trips_guard BEFORE INSERT ON trips
    FOR EACH ROW EXECUTE FUNCTION minaton_guard_trip();
DROP TRIGGER IF EXISTS trips_bound ON trips;
CREATE TRIGGER trips_bound AFTER INSERT ON trips REFERENCING NEW TABLE AS added
    FOR EACH STATEMENT EXECUTE FUNCTION minaton_bound_statement();
DROP TRIGGER IF EXISTS events_guard ON events;
CREATE TRIGGER events_guard BEFORE INSERT ON events
    FOR EACH ROW EXECUTE FUNCTION minaton_guard_event();
DROP TRIGGER IF EXISTS events_bound ON events;
CREATE TRIGGER events_bound AFTER INSERT ON events REFERENCING NEW TABLE AS added
    FOR EACH STATEMENT EXECUTE FUNCTION minaton_bound_statement();

-- The pupils' roles cannot read trips, yet a computer's own login may add events only to its own.
CREATE OR REPLACE FUNCTION minaton_trip_computer(trip uuid) RETURNS text
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, public, pg_temp
AS $$
    SELECT computer FROM trips WHERE id = $1
$$;

CREATE OR REPLACE FUNCTION minaton_delete_pupil(pupil text) RETURNS integer
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
    deleted integer;
BEGIN
    INSERT INTO deletions (pupil_digest)
        VALUES (minaton_pupil_digest(minaton_delete_pupil.pupil));
    INSERT INTO deleted_trips (trip_id)
        SELECT t.id FROM trips t WHERE t.pupil = minaton_delete_pupil.pupil
        ON CONFLICT DO NOTHING;
    -- Their events go with them (ON DELETE CASCADE).
    DELETE FROM trips t WHERE t.pupil = minaton_delete_pupil.pupil;
    GET DIAGNOSTICS deleted = ROW_COUNT;
    RETURN deleted;
END
$$;

CREATE OR REPLACE FUNCTION minaton_guard_class_pupil() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
    PERFORM minaton_check_text('id', NEW.id, 1, 100);
    PERFORM minaton_check_text('name', NEW.name, 1, 100, trimmed => true);
    PERFORM minaton_check_text('kana', NEW.kana, 0, 100);
    IF NEW.mark !~ '^[a-z]{1,32}$' THEN
        PERFORM minaton_refuse('mark', 'mark must be 1 to 32 letters a to z');
    END IF;
    IF octet_length(NEW.photo) > 524288 THEN
        PERFORM minaton_refuse('photo', 'photo must be at most 524288 bytes');
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS class_pupils_guard ON class_pupils;
CREATE TRIGGER class_pupils_guard BEFORE INSERT OR UPDATE ON class_pupils
    FOR EACH ROW EXECUTE FUNCTION minaton_guard_class_pupil();

CREATE OR REPLACE FUNCTION minaton_guard_errand_card() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
    lines jsonb;
BEGIN
    PERFORM minaton_check_text('id', NEW.id, 1, 100);
    PERFORM minaton_check_text('name', NEW.name, 1, 60, trimmed => true);
    PERFORM minaton_check_program('shop', NEW.shop);
    BEGIN
        lines := NEW.items::jsonb;
    EXCEPTION WHEN others THEN
        lines := NULL;
    END;
    IF lines IS NULL OR jsonb_typeof(lines) <> 'array' OR jsonb_array_length(lines) NOT BETWEEN 1 AND 8
            OR octet_length(NEW.items) > 8192 THEN
        PERFORM minaton_refuse('items', 'items must be a JSON array of 1 to 8 lines');
    END IF;
    IF NEW.budget IS NOT NULL AND NEW.budget NOT BETWEEN 1 AND 1000000 THEN
        PERFORM minaton_refuse('budget', 'budget must be from 1 to 1000000');
    END IF;
    IF octet_length(NEW.pupils) > 65536 THEN
        PERFORM minaton_refuse('pupils', 'pupils must be at most 65536 bytes');
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS errand_cards_guard ON errand_cards;
CREATE TRIGGER errand_cards_guard BEFORE INSERT OR UPDATE ON errand_cards
    FOR EACH ROW EXECUTE FUNCTION minaton_guard_errand_card();

CREATE OR REPLACE FUNCTION minaton_guard_register_level() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
    PERFORM minaton_check_text('pupil_id', NEW.pupil_id, 0, 100);
    -- 0: a pupil's level that follows the class's.
    IF NEW.offered NOT BETWEEN 0 AND 511 OR (NEW.pupil_id = '' AND NEW.offered = 0) THEN
        PERFORM minaton_refuse('offered', 'offered must offer one to all nine coins and notes');
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS register_levels_guard ON register_levels;
CREATE TRIGGER register_levels_guard BEFORE INSERT OR UPDATE ON register_levels
    FOR EACH ROW EXECUTE FUNCTION minaton_guard_register_level();

-- A row's time on the server's clock: the sending computer's clock was off by the time between
-- its sending and the server's receiving.
CREATE OR REPLACE VIEW trips_on_server_clock AS
    SELECT id, pupil, computer, shop,
        started_at + make_interval(secs => coalesce(extract(epoch FROM received_at - sent_at), 0))
            AS started_at,
        received_at, sent_at, login, pupil_id
    FROM trips;
CREATE OR REPLACE VIEW events_on_server_clock AS
    SELECT id, trip_id, sequence,
        at + make_interval(secs => coalesce(extract(epoch FROM received_at - sent_at), 0)) AS at,
        kind, detail, received_at, sent_at
    FROM events;

-- A login in minaton_computers adds only what its own computer (its login's name) records; every
-- other pupils' login, such as a shared one, adds for any computer. Checked against the session's
-- login, so that SET ROLE minaton_pupils does not get round it. ON CONFLICT DO NOTHING needs no
-- SELECT policy.
ALTER TABLE trips ENABLE ROW LEVEL SECURITY;
ALTER TABLE events ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS pupils_add ON trips;
CREATE POLICY pupils_add ON trips FOR INSERT TO minaton_pupils
    WITH CHECK (NOT pg_has_role(session_user, 'minaton_computers', 'MEMBER')
                OR computer = session_user::text);
DROP POLICY IF EXISTS teachers_read ON trips;
CREATE POLICY teachers_read ON trips FOR SELECT TO minaton_teachers USING (true);
DROP POLICY IF EXISTS teachers_delete ON trips;
CREATE POLICY teachers_delete ON trips FOR DELETE TO minaton_teachers USING (true);
DROP POLICY IF EXISTS pupils_add ON events;
CREATE POLICY pupils_add ON events FOR INSERT TO minaton_pupils
    WITH CHECK (NOT pg_has_role(session_user, 'minaton_computers', 'MEMBER')
                OR minaton_trip_computer(trip_id) = session_user::text);
DROP POLICY IF EXISTS teachers_read ON events;
CREATE POLICY teachers_read ON events FOR SELECT TO minaton_teachers USING (true);
DROP POLICY IF EXISTS teachers_delete ON events;
CREATE POLICY teachers_delete ON events FOR DELETE TO minaton_teachers USING (true);

-- Every right is given afresh, so that a database of an earlier version ends up with these alone.
REVOKE ALL ON trips, events, deletions, deleted_trips, minaton_schema, trips_on_server_clock,
    events_on_server_clock, class_pupils, errand_cards, register_levels, trip_sizes, teacher_notes
    FROM PUBLIC, minaton_pupils, minaton_teachers, minaton_computers;
REVOKE ALL ON SEQUENCE deletions_id_seq FROM PUBLIC, minaton_pupils, minaton_teachers,
    minaton_computers;
REVOKE ALL ON FUNCTION minaton_refuse(text, text), minaton_check_text(text, text, integer, integer,
    boolean), minaton_check_program(text, text), minaton_by_owner(), minaton_pupil_digest(text),
    minaton_clock_shift(timestamptz), minaton_check_time(text, timestamptz, interval),
    minaton_check_payment(jsonb), minaton_check_errand(jsonb), minaton_guard_trip(),
    minaton_guard_event(),
    minaton_bound_statement(), minaton_trip_computer(uuid), minaton_delete_pupil(text),
    minaton_guard_class_pupil(), minaton_guard_errand_card(), minaton_guard_register_level()
    FROM PUBLIC, minaton_pupils, minaton_teachers, minaton_computers;

GRANT USAGE ON SCHEMA public TO minaton_pupils, minaton_teachers;
-- What the pupils' computers send, and no more: the server sets login and received_at itself.
GRANT INSERT (id, pupil, computer, shop, started_at, sent_at, pupil_id) ON trips TO minaton_pupils;
GRANT INSERT (id, trip_id, sequence, at, kind, detail, sent_at) ON events TO minaton_pupils;
GRANT EXECUTE ON FUNCTION minaton_trip_computer(uuid) TO minaton_pupils;
GRANT SELECT, DELETE ON trips, events TO minaton_teachers;
GRANT SELECT ON trips_on_server_clock, events_on_server_clock TO minaton_teachers;
GRANT EXECUTE ON FUNCTION minaton_delete_pupil(text) TO minaton_teachers;
GRANT SELECT ON minaton_schema, deletions TO minaton_pupils, minaton_teachers;
-- Every computer of the class shows the teacher's class list; a pupil leaving is retired, not
-- deleted, so that their trips keep a name.
GRANT SELECT ON class_pupils TO minaton_pupils, minaton_teachers;
GRANT INSERT, UPDATE ON class_pupils TO minaton_teachers;
-- So is what the teacher sets for the practice; a card no longer given is withdrawn.
GRANT SELECT ON errand_cards, register_levels TO minaton_pupils, minaton_teachers;
GRANT INSERT, UPDATE ON errand_cards, register_levels TO minaton_teachers;
-- The teacher's own notes are no computer's business.
GRANT SELECT, INSERT, UPDATE ON teacher_notes TO minaton_teachers;

COMMIT;
