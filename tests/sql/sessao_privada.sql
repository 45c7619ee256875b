-- Session-private relations: korva.korva_session, korva.clausula_in and
-- korva_fis.inconsistencia_contabilizacao show and change only the rows of the
-- database session that wrote them. Each \connect below opens a new session.

-- Session A (the application login) -------------------------------------------

DO $teste$
DECLARE
    v_rel text;
BEGIN
    -- The owning session is not a column callers see (select * included).
    ASSERT NOT EXISTS (SELECT 1 FROM information_schema.columns
                        WHERE column_name = 'sessao'
                          AND (table_schema, table_name) IN (('korva', 'korva_session'),
                                                             ('korva', 'clausula_in'),
                                                             ('korva_fis', 'inconsistencia_contabilizacao'))),
        'sessao exposta numa visão';
    ASSERT (SELECT array_agg(column_name::text ORDER BY ordinal_position)
              FROM information_schema.columns
             WHERE table_schema = 'korva' AND table_name = 'clausula_in')
           = ARRAY['chave', 'numero', 'data', 'caracter'];

    -- The base tables are closed to the application.
    FOREACH v_rel IN ARRAY ARRAY['korva.korva_session_base', 'korva.clausula_in_base',
                                 'korva_fis.inconsistencia_contabilizacao_base']
    LOOP
        BEGIN
            EXECUTE 'SELECT count(*) FROM ' || v_rel;
            RAISE EXCEPTION 'a aplicação leu %', v_rel;
        EXCEPTION WHEN insufficient_privilege THEN NULL;
        END;
    END LOOP;
END
$teste$;

-- The host's parameter rows, read in n_value order and consumed.
DO $teste$
DECLARE
    v_linhas text;
    v_apagadas integer;
BEGIN
    INSERT INTO korva.korva_session (name, c_value, n_value)
    VALUES ('*BDE*LANGUAGE', '2', 2),
           ('*BDE*SERVER NAME', 'korva', 1),
           ('*BDE*DEFAULT COMPANY', '1', 3),
           ('OUTRA COISA', 'x', 0);
    SELECT string_agg(replace(name, '*BDE*', '') || '=' || c_value, E'\n' ORDER BY n_value)
      INTO v_linhas
      FROM korva.korva_session WHERE name LIKE '*BDE*%';
    ASSERT v_linhas = E'SERVER NAME=korva\nLANGUAGE=2\nDEFAULT COMPANY=1', v_linhas;

    DELETE FROM korva.korva_session WHERE name LIKE '*BDE*%';
    GET DIAGNOSTICS v_apagadas = ROW_COUNT;
    ASSERT v_apagadas = 3;
    ASSERT (SELECT count(*) FROM korva.korva_session) = 1;
END
$teste$;

-- IN lists under two keys; clearing one key leaves the other.
DO $teste$
BEGIN
    INSERT INTO korva.clausula_in (chave, numero) VALUES (0, 10), (0, 20);
    INSERT INTO korva.clausula_in (chave, data) VALUES (1, '2024-12-25 10:30:00');
    INSERT INTO korva.clausula_in (chave, caracter) VALUES (1, 'O''Brien');
    ASSERT (SELECT array_agg(numero ORDER BY numero) FROM korva.clausula_in WHERE chave = 0)
           = ARRAY[10, 20]::numeric[];
    ASSERT EXISTS (SELECT 1 FROM korva.clausula_in WHERE chave = 1 AND data = '2024-12-25 10:30:00');
    ASSERT EXISTS (SELECT 1 FROM korva.clausula_in WHERE chave = 1 AND caracter = 'O''Brien');

    DELETE FROM korva.clausula_in WHERE chave = 0;
    ASSERT NOT EXISTS (SELECT 1 FROM korva.clausula_in WHERE chave = 0);
    ASSERT (SELECT count(*) FROM korva.clausula_in WHERE chave = 1) = 2;

    UPDATE korva.clausula_in SET numero = 5 WHERE chave = 1;
    ASSERT (SELECT count(*) FROM korva.clausula_in WHERE numero = 5) = 2;
END
$teste$;

-- Accounting inconsistencies: the failed posting's error text is all that is left.
DO $teste$
DECLARE
    v_bruto text;
    v_gravadas integer;
    v_linhas text;
BEGIN
    BEGIN
        -- What the posting wrote itself is undone with it.
        INSERT INTO korva_fis.inconsistencia_contabilizacao (descricao_erro) VALUES ('desfeita');
        RAISE EXCEPTION E'Falha na contabilização: CTB_ONLINE\n'
            '1;15/03/2024;123;NF;000045;Conta contábil não informada\n'
            '2;01/04/2024;77;DUP;A-9;Histórico ausente; verificar cadastro\r\n'
            '\n'
            'linha sem formato\n'
            '1;31/02/2024;5;NF;1;data impossível\n'
            '1;02/01/2024;8;NOTA FISCAL DE ENTRADA DE MERCADORIA;9;espécie longa'
            USING DETAIL = 'só técnico';
    EXCEPTION WHEN raise_exception THEN
        v_bruto := 'ERROR:  ' || SQLSTATE || ': ' || SQLERRM || E'\nDETAIL:  só técnico';
    END;
    ASSERT NOT EXISTS (SELECT 1 FROM korva_fis.inconsistencia_contabilizacao);

    v_gravadas := korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia(v_bruto);
    ASSERT v_gravadas = 5, format('gravadas %s', v_gravadas);

    -- The window's own statement.
    SELECT string_agg(concat_ws('|', i.codigo_empresa, to_char(i.data, 'DD/MM/YYYY'), i.chave,
                                i.especie, i.documento, i.descricao), E'\n'
                      ORDER BY i.data, i.especie, i.descricao)
      INTO v_linhas
      FROM (SELECT i.*, substr(i.descricao_erro, 1, 250) descricao
              FROM korva_fis.inconsistencia_contabilizacao i) i;
    ASSERT v_linhas = concat_ws(E'\n',
        '1|02/01/2024|8|NOTA FISCAL DE ENTRADA DE MERC|9|espécie longa',
        '1|15/03/2024|123|NF|000045|Conta contábil não informada',
        '2|01/04/2024|77|DUP|A-9|Histórico ausente; verificar cadastro',
        '1;31/02/2024;5;NF;1;data impossível',
        'linha sem formato'), v_linhas;

    -- Nothing to record.
    ASSERT korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia(NULL) = 0;
    ASSERT korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia() = 0;
    ASSERT korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia('ERROR:  P0001: outra falha') = 0;
    ASSERT korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia('ERROR:  P0001: CTB_ONLINE') = 0;

    PERFORM korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia();
    ASSERT NOT EXISTS (SELECT 1 FROM korva_fis.inconsistencia_contabilizacao);

    -- Left for the other sessions to (not) see.
    INSERT INTO korva_fis.inconsistencia_contabilizacao (descricao_erro) VALUES ('da sessão A');
END
$teste$;

SELECT korva.id_sessao() AS sessao_a \gset

-- Session B: same login, new backend --------------------------------------------
\connect

SELECT set_config('teste.sessao_a', :'sessao_a', false) AS ignorado \gset
DO $teste$
DECLARE
    v_n integer;
BEGIN
    ASSERT korva.id_sessao() <> current_setting('teste.sessao_a'), 'mesma identidade em outra sessão';
    ASSERT NOT EXISTS (SELECT 1 FROM korva.korva_session), 'korva_session de outra sessão visível';
    ASSERT NOT EXISTS (SELECT 1 FROM korva.clausula_in), 'clausula_in de outra sessão visível';
    ASSERT NOT EXISTS (SELECT 1 FROM korva_fis.inconsistencia_contabilizacao),
        'inconsistências de outra sessão visíveis';

    -- Unqualified changes reach only this session's rows.
    INSERT INTO korva.clausula_in (chave, numero) VALUES (1, 99);
    UPDATE korva.clausula_in SET numero = 100;
    GET DIAGNOSTICS v_n = ROW_COUNT;
    ASSERT v_n = 1, format('update alcançou %s linhas', v_n);
    DELETE FROM korva.korva_session;
    GET DIAGNOSTICS v_n = ROW_COUNT;
    ASSERT v_n = 0, 'delete alcançou linhas de outra sessão';
    PERFORM korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia();
END
$teste$;

SELECT korva.id_sessao() AS sessao_b \gset

-- Session C: the superuser --------------------------------------------------------
\connect - :korva_test_admin

SELECT set_config('teste.sessao_a', :'sessao_a', false) AS ignorado \gset
SELECT set_config('teste.sessao_b', :'sessao_b', false) AS ignorado \gset
DO $teste$
DECLARE
    v_a text := current_setting('teste.sessao_a');
    v_b text := current_setting('teste.sessao_b');
    v_reuso text := pg_backend_pid() || '@1';
BEGIN
    -- The superuser sees no other session's rows through the views either.
    ASSERT NOT EXISTS (SELECT 1 FROM korva.korva_session)
       AND NOT EXISTS (SELECT 1 FROM korva.clausula_in)
       AND NOT EXISTS (SELECT 1 FROM korva_fis.inconsistencia_contabilizacao),
        'superusuário vê linhas de outra sessão';

    -- They are there, under their sessions.
    ASSERT (SELECT count(*) FROM korva.korva_session_base WHERE sessao = v_a) = 1;
    ASSERT (SELECT count(*) FROM korva.clausula_in_base WHERE sessao = v_a) = 2;
    ASSERT (SELECT count(*) FROM korva.clausula_in_base WHERE sessao = v_b) = 1;
    ASSERT (SELECT count(*) FROM korva_fis.inconsistencia_contabilizacao_base WHERE sessao = v_a) = 1;
    ASSERT (SELECT count(*) FROM korva_fis.inconsistencia_contabilizacao_base WHERE sessao = v_b) = 0,
        'zera_inconsistencia de B apagou linhas de A';

    -- An earlier backend with this same pid is another session.
    INSERT INTO korva.clausula_in_base (sessao, chave, numero) VALUES (v_reuso, 1, 1);
    ASSERT NOT EXISTS (SELECT 1 FROM korva.clausula_in), 'pid reutilizado confundido com esta sessão';

    INSERT INTO korva.clausula_in (chave, numero) VALUES (3, 3);
    INSERT INTO korva.korva_session (name) VALUES ('da sessão C');
END
$teste$;

-- Cleaning: rows of ended backends go, this session's stay.
DO $teste$
DECLARE
    v_a text := current_setting('teste.sessao_a');
    v_b text := current_setting('teste.sessao_b');
    v_reuso text := pg_backend_pid() || '@1';
    v_apagadas integer;
    -- Whether the routine's owner sees the start time of every backend; when it
    -- does not (a non-superuser owner), the row under this live pid is kept.
    v_ve_tudo boolean := (SELECT r.rolsuper OR pg_has_role(r.oid, 'pg_read_all_stats', 'USAGE')
                            FROM pg_proc p JOIN pg_roles r ON r.oid = p.proowner
                           WHERE p.oid = 'korva.limpa_sessoes_encerradas()'::regprocedure);
BEGIN
    -- The backends of A and B may take a moment to finish after \connect.
    FOR i IN 1 .. 100 LOOP
        EXIT WHEN NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(NULL) s
                               WHERE s.pid::text IN (split_part(v_a, '@', 1), split_part(v_b, '@', 1))
                                 AND korva.id_sessao_de(s.pid, s.backend_start) IN (v_a, v_b));
        PERFORM pg_sleep(0.1);
        PERFORM pg_stat_clear_snapshot();
    END LOOP;

    v_apagadas := korva.limpa_sessoes_encerradas();
    ASSERT v_apagadas = CASE WHEN v_ve_tudo THEN 6 ELSE 5 END,
        format('limpa_sessoes_encerradas apagou %s', v_apagadas);
    ASSERT NOT EXISTS (SELECT 1 FROM korva.clausula_in_base
                        WHERE sessao <> korva.id_sessao() AND (v_ve_tudo OR sessao <> v_reuso));
    ASSERT NOT EXISTS (SELECT 1 FROM korva.korva_session_base WHERE sessao <> korva.id_sessao());
    ASSERT NOT EXISTS (SELECT 1 FROM korva_fis.inconsistencia_contabilizacao_base);
    ASSERT (SELECT count(*) FROM korva.clausula_in) = 1 AND (SELECT count(*) FROM korva.korva_session) = 1;
END
$teste$;
