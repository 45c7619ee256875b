-- Session-private relations.
--
-- korva.korva_session, korva.clausula_in and korva_fis.inconsistencia_contabilizacao
-- hold rows that belong to one database session only (the host's parameters, IN
-- lists, the inconsistencies of a failed posting). Each is a view over a base table
-- "<name>_base" that carries the owning session in the column "sessao":
--   * the view shows and changes only the rows of the current session, for every
--     role, superusers included; it is a security barrier, so a caller's own
--     functions in WHERE never see the other rows;
--   * "sessao" is not a column of the view; an insert through the view takes the
--     base table's default, korva.id_sessao(), which the client cannot choose;
--   * korva_user has no right on the base tables; the views run with their
--     owner's rights.
-- Rows of sessions that have ended are removed by korva.limpa_sessoes_encerradas().

-- The identity of a backend: its pid plus its start time in microseconds, so a
-- later backend that reuses the pid is another session. Kept free of DateStyle
-- and TimeZone, which the session may change at any time.
CREATE OR REPLACE FUNCTION korva.id_sessao_de(p_pid integer, p_inicio timestamptz)
    RETURNS text
    LANGUAGE sql IMMUTABLE
AS $$
    SELECT p_pid::text || '@' || (extract(epoch FROM p_inicio) * 1000000)::bigint::text
$$;

-- The current backend. A backend always sees its own activity row, whatever
-- its role, so no definer rights are needed.
CREATE OR REPLACE FUNCTION korva.id_sessao()
    RETURNS text
    LANGUAGE sql STABLE
AS $$
    SELECT korva.id_sessao_de(a.pid, a.backend_start)
      FROM pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a
$$;

-- Unlogged: the rows die with the session anyway, and a crash ends every session.
CREATE UNLOGGED TABLE korva.korva_session_base (
    sessao  text NOT NULL DEFAULT korva.id_sessao(),
    name    varchar(100),
    c_value varchar(4000),
    n_value numeric
);
CREATE INDEX ix_korva_session_base_sessao ON korva.korva_session_base (sessao);

CREATE UNLOGGED TABLE korva.clausula_in_base (
    sessao   text NOT NULL DEFAULT korva.id_sessao(),
    chave    integer,
    numero   numeric,
    data     timestamp,
    caracter varchar(4000)
);
CREATE INDEX ix_clausula_in_base_sessao ON korva.clausula_in_base (sessao, chave);

CREATE UNLOGGED TABLE korva_fis.inconsistencia_contabilizacao_base (
    sessao         text NOT NULL DEFAULT korva.id_sessao(),
    codigo_empresa numeric,
    data           date,
    chave          numeric,
    especie        varchar(30),
    documento      varchar(60),
    descricao_erro varchar(4000)
);
CREATE INDEX ix_inconsistencia_contabilizacao_base_sessao
    ON korva_fis.inconsistencia_contabilizacao_base (sessao);

-- The default privileges of korva_user reached the base tables; take them back.
REVOKE ALL ON korva.korva_session_base,
              korva.clausula_in_base,
              korva_fis.inconsistencia_contabilizacao_base
    FROM korva_user, PUBLIC;

CREATE VIEW korva.korva_session WITH (security_barrier) AS
    SELECT name, c_value, n_value
      FROM korva.korva_session_base
     WHERE sessao = korva.id_sessao()
    WITH CHECK OPTION;

CREATE VIEW korva.clausula_in WITH (security_barrier) AS
    SELECT chave, numero, data, caracter
      FROM korva.clausula_in_base
     WHERE sessao = korva.id_sessao()
    WITH CHECK OPTION;

CREATE VIEW korva_fis.inconsistencia_contabilizacao WITH (security_barrier) AS
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
      FROM korva_fis.inconsistencia_contabilizacao_base
     WHERE sessao = korva.id_sessao()
    WITH CHECK OPTION;

-- Removes the rows of backends that no longer exist. Definer rights: the owner
-- must see the start time of other roles' backends. When the start time of a
-- live backend is hidden (owner not a superuser), its rows are kept: stale rows
-- are only garbage, deleting a live session's rows would lose its data.
CREATE OR REPLACE FUNCTION korva.limpa_sessoes_encerradas()
    RETURNS integer
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_vivas   text[];  -- live backends whose start time is visible
    v_ocultos text[];  -- pids of live backends whose start time is hidden
    v_total   integer := 0;
    v_linhas  integer;
BEGIN
    SELECT coalesce(array_agg(korva.id_sessao_de(a.pid, a.backend_start))
                        FILTER (WHERE a.backend_start IS NOT NULL), '{}'),
           coalesce(array_agg(a.pid::text) FILTER (WHERE a.backend_start IS NULL), '{}')
      INTO v_vivas, v_ocultos
      FROM pg_catalog.pg_stat_get_activity(NULL) a;

    DELETE FROM korva.korva_session_base
     WHERE NOT (sessao = ANY (v_vivas) OR split_part(sessao, '@', 1) = ANY (v_ocultos));
    GET DIAGNOSTICS v_linhas = ROW_COUNT;
    v_total := v_total + v_linhas;

    DELETE FROM korva.clausula_in_base
     WHERE NOT (sessao = ANY (v_vivas) OR split_part(sessao, '@', 1) = ANY (v_ocultos));
    GET DIAGNOSTICS v_linhas = ROW_COUNT;
    v_total := v_total + v_linhas;

    DELETE FROM korva_fis.inconsistencia_contabilizacao_base
     WHERE NOT (sessao = ANY (v_vivas) OR split_part(sessao, '@', 1) = ANY (v_ocultos));
    GET DIAGNOSTICS v_linhas = ROW_COUNT;
    v_total := v_total + v_linhas;

    RETURN v_total;
END
$$;

REVOKE EXECUTE ON FUNCTION korva.limpa_sessoes_encerradas() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION korva.limpa_sessoes_encerradas() TO korva_user;
