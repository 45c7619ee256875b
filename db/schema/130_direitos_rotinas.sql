-- Who may run each routine, declared once per routine as who writes a table is.
--
-- A routine runs with its caller's rights unless it is SECURITY DEFINER, and a
-- trigger function's EXECUTE right is checked when a trigger is created, not
-- when it fires: a user who may execute a definer trigger function can hang it
-- on a table of their own and run it with the owner's rights. So new routines
-- are executable by nobody but the owner until declared, trigger functions
-- are never declared callable, and each routine users call is granted by name:
--
--   'usuario'        every suite login (korva_user)
--   'administrador'  korva_admin only
--   'dono'           the owner only (declarations, trigger functions)
--
-- A definer routine declared callable must fix its search_path. The SQL test
-- direitos_rotinas.sql fails for a routine without a declaration and for any
-- definer or trigger routine a user may execute without being declared so.

CREATE TABLE IF NOT EXISTS korva.direito_rotina (
    rotina  text        NOT NULL,
    chamada varchar(20) NOT NULL,
    CONSTRAINT pk_direito_rotina PRIMARY KEY (rotina),
    CONSTRAINT ck_direito_rotina_chamada CHECK (chamada IN ('usuario', 'administrador', 'dono'))
);
SELECT korva.declara_direitos('korva.direito_rotina', 'dono');

-- New routines: EXECUTE for nobody until declared (the built-in grant to
-- PUBLIC too, which reaches every login).
ALTER DEFAULT PRIVILEGES IN SCHEMA korva, korva_mat, korva_ven, korva_fis
    REVOKE EXECUTE ON FUNCTIONS FROM korva_user;
ALTER DEFAULT PRIVILEGES IN SCHEMA korva_pcp, korva_pec, korva_rh
    REVOKE EXECUTE ON FUNCTIONS FROM korva_user;
ALTER DEFAULT PRIVILEGES REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

CREATE OR REPLACE FUNCTION korva.declara_rotina(p_rotina regprocedure, p_chamada text)
    RETURNS void
    LANGUAGE plpgsql
AS $$
DECLARE
    v_gatilho    boolean;
    v_definidor  boolean;
    v_caminho    boolean;
BEGIN
    SELECT p.prorettype = 'pg_catalog.trigger'::pg_catalog.regtype, p.prosecdef,
           EXISTS (SELECT 1 FROM unnest(p.proconfig) c WHERE c LIKE 'search\_path=%')
      INTO v_gatilho, v_definidor, v_caminho
      FROM pg_catalog.pg_proc p
     WHERE p.oid = p_rotina;

    IF p_chamada NOT IN ('usuario', 'administrador', 'dono') THEN
        RAISE EXCEPTION 'declara_rotina: chamada desconhecida "%"', p_chamada;
    END IF;
    IF v_gatilho AND p_chamada <> 'dono' THEN
        RAISE EXCEPTION 'declara_rotina: % é função de gatilho; só o dono a executa', p_rotina;
    END IF;
    IF v_definidor AND p_chamada <> 'dono' AND NOT v_caminho THEN
        RAISE EXCEPTION 'declara_rotina: % roda com os direitos do dono e precisa de search_path fixo',
                        p_rotina;
    END IF;

    EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC, korva_user, korva_admin', p_rotina);
    IF p_chamada = 'usuario' THEN
        EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO korva_user', p_rotina);
    ELSIF p_chamada = 'administrador' THEN
        EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO korva_admin', p_rotina);
    END IF;

    INSERT INTO korva.direito_rotina AS d (rotina, chamada)
    VALUES (p_rotina::text, p_chamada)
    ON CONFLICT (rotina) DO UPDATE SET chamada = excluded.chamada;
END
$$;

-- Every routine of the suite's schemas closed first, trigger functions among
-- them; what users call is declared below, one by one.
REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA korva, korva_mat, korva_ven, korva_fis, korva_pcp,
                                          korva_pec, korva_rh, korva_ger, korva_pdv, korva_fin
    FROM PUBLIC, korva_user, korva_admin;

SELECT korva.declara_rotina('korva.declara_rotina(regprocedure, text)', 'dono');

-- Administrators only.
SELECT korva.declara_rotina('korva.pkg_rpl_enable_replication_mode()', 'administrador');
SELECT korva.declara_rotina('korva.pkg_rpl_disable_replication_mode()', 'administrador');

-- The session: its identity (also the default and condition of the
-- session-private relations), formats, company, restrictions and cleaning.
SELECT korva.declara_rotina('korva.id_sessao_de(integer, timestamptz)', 'usuario');
SELECT korva.declara_rotina('korva.id_sessao()', 'usuario');
SELECT korva.declara_rotina('korva.limpa_sessoes_encerradas()', 'usuario');
SELECT korva.declara_rotina('korva.set_nls_parameters()', 'usuario');
SELECT korva.declara_rotina('korva.pkg_korva_set_empresa(numeric)', 'usuario');
SELECT korva.declara_rotina('korva.pkg_korva_get_empresa()', 'usuario');
SELECT korva.declara_rotina('korva.pkg_korva_get_no_insert()', 'usuario');
SELECT korva.declara_rotina('korva.pkg_korva_get_no_update()', 'usuario');
SELECT korva.declara_rotina('korva.pkg_korva_get_no_delete()', 'usuario');
SELECT korva.declara_rotina('korva.pkg_rpl_replication_mode()', 'usuario');

-- The user's messages and the accounting inconsistencies of a failed posting.
SELECT korva.declara_rotina('korva.pkg_erro_mensagem_erro(text)', 'usuario');
SELECT korva.declara_rotina('korva.erro_nome_entre_parenteses(text)', 'usuario');
SELECT korva.declara_rotina('korva.erro_mensagem_da_classe(text)', 'usuario');
SELECT korva.declara_rotina('korva.erro_valor_digitado(text)', 'usuario');
SELECT korva.declara_rotina('korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia(text)',
                            'usuario');
SELECT korva.declara_rotina('korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia()',
                            'usuario');

-- Texts, codes and the companies the user works with (also in views and in
-- an index of the products).
SELECT korva.declara_rotina('korva.so_numero(text)', 'usuario');
SELECT korva.declara_rotina('korva.formata_cnpj(text)', 'usuario');
SELECT korva.declara_rotina('korva.gera_digito_barcode(numeric, text)', 'usuario');
SELECT korva.declara_rotina('korva.codigo_como_numero(text)', 'usuario');
SELECT korva.declara_rotina('korva.permissao_empresa(numeric)', 'usuario');

-- What the row-rights trigger runs with the writing user's rights.
SELECT korva.declara_rotina('korva.usuario_administrador()', 'usuario');
SELECT korva.declara_rotina('korva.escrita_liberada()', 'usuario');
SELECT korva.declara_rotina('korva.mantem_grupo(numeric, numeric)', 'usuario');
SELECT korva.declara_rotina('korva.recusa_direito(text, text)', 'usuario');
SELECT korva.declara_rotina('korva.exige_manutencao_grupo(numeric, numeric, text)', 'usuario');

-- The windows' reads and commands. The grant of group rights runs with the
-- owner's rights and refuses anyone but an administrator itself.
SELECT korva.declara_rotina('korva_mat.estoque_atual_almoxarifado(numeric, numeric, timestamp)',
                            'usuario');
SELECT korva.declara_rotina('korva_mat.custo_medio(numeric, timestamp, numeric)', 'usuario');
SELECT korva.declara_rotina('korva_mat.data_ultima_entrada(numeric, timestamp)', 'usuario');
SELECT korva.declara_rotina('korva_mat.data_ultima_saida(numeric)', 'usuario');
SELECT korva.declara_rotina('korva_fis.pkg_conta_contabil_possui_filhos(numeric)', 'usuario');
SELECT korva.declara_rotina('korva_mat.pkg_grupo_usuario_adiciona_permissao(numeric, numeric, text, '
                            'numeric, numeric, numeric, numeric, numeric, numeric)', 'usuario');
SELECT korva.declara_rotina('korva_mat.pkg_grupo_gera_grupo_empenho(numeric, numeric)', 'usuario');
SELECT korva.declara_rotina('korva_mat.ultima_identificacao()', 'usuario');
SELECT korva.declara_rotina('korva_ven.tabelas_preco_do_produto(numeric)', 'usuario');
SELECT korva.declara_rotina('korva_ven.pkg_item_preco_inclui_produto_item_preco(numeric, numeric, '
                            'numeric, numeric, numeric, numeric, numeric, numeric)', 'usuario');
SELECT korva.declara_rotina('korva_ven.pkg_produto_setar_parametros_inciais(text)', 'usuario');

-- The block history moves the item's situation with the owner's rights: only
-- from the history's own trigger, never from a table someone else hangs it on.
CREATE OR REPLACE FUNCTION korva_mat.historico_bloqueio_material_situacao()
    RETURNS trigger
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    IF TG_RELID <> 'korva_mat.historico_bloqueio_material'::regclass
       OR TG_WHEN <> 'AFTER' OR TG_LEVEL <> 'ROW' OR TG_OP <> 'INSERT' THEN
        RAISE EXCEPTION USING ERRCODE = '42501',
            MESSAGE = format('Rotina do histórico de bloqueio chamada fora do seu gatilho (%s.%s).',
                             TG_TABLE_SCHEMA, TG_TABLE_NAME);
    END IF;
    UPDATE korva_mat.material m
       SET situacao = NEW.tipo
     WHERE m.codigo_material = NEW.codigo_material
       AND m.situacao IS DISTINCT FROM NEW.tipo;
    RETURN NULL;
END
$$;
