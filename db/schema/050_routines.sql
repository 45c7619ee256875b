-- Server routines the module calls. A package routine PKG.ROUTINE of schema S
-- is the function s.pkg_routine. The suite's user is UPPER(SESSION_USER).

-- Session language and formats. Session-level settings (not undone at the end
-- of the transaction).
CREATE OR REPLACE FUNCTION korva.set_nls_parameters()
    RETURNS void
    LANGUAGE plpgsql
AS $$
BEGIN
    PERFORM pg_catalog.set_config('DateStyle', 'ISO, DMY', false);
    PERFORM pg_catalog.set_config('IntervalStyle', 'postgres', false);
    -- The quoting helper of the client doubles quotes only; backslashes must stay literal.
    PERFORM pg_catalog.set_config('standard_conforming_strings', 'on', false);
END
$$;

-- The session's company, kept as a session setting. Like every setting it is
-- undone when the transaction that set it rolls back.
CREATE OR REPLACE FUNCTION korva.pkg_korva_set_empresa(p_codigo_empresa numeric)
    RETURNS void
    LANGUAGE sql
AS $$
    SELECT pg_catalog.set_config('korva.empresa', coalesce(p_codigo_empresa::text, ''), false)
$$;

-- NULL when the session never set a company.
CREATE OR REPLACE FUNCTION korva.pkg_korva_get_empresa()
    RETURNS numeric
    LANGUAGE sql STABLE
AS $$
    SELECT nullif(pg_catalog.current_setting('korva.empresa', true), '')::numeric
$$;

-- The user's restrictions: 1 = denied; NULL when the user has no row.
CREATE OR REPLACE FUNCTION korva.pkg_korva_get_no_insert()
    RETURNS numeric
    LANGUAGE sql STABLE
AS $$
    SELECT r.no_insert FROM korva.restricao_usuario r WHERE r.usuario = upper(session_user)
$$;

CREATE OR REPLACE FUNCTION korva.pkg_korva_get_no_update()
    RETURNS numeric
    LANGUAGE sql STABLE
AS $$
    SELECT r.no_update FROM korva.restricao_usuario r WHERE r.usuario = upper(session_user)
$$;

CREATE OR REPLACE FUNCTION korva.pkg_korva_get_no_delete()
    RETURNS numeric
    LANGUAGE sql STABLE
AS $$
    SELECT r.no_delete FROM korva.restricao_usuario r WHERE r.usuario = upper(session_user)
$$;

-- " (name)." or "." when the name is unknown.
CREATE OR REPLACE FUNCTION korva.erro_nome_entre_parenteses(p_nome text)
    RETURNS text
    LANGUAGE sql IMMUTABLE
AS $$
    SELECT CASE WHEN coalesce(p_nome, '') = '' THEN '.' ELSE ' (' || p_nome || ').' END
$$;

-- The user message for a raw error text.
--
-- The client writes the raw text like libpq's verbose form:
--     ERROR:  <SQLSTATE>: <primary message>
--     DETAIL:  <detail>            (optional)
--     HINT:  <hint>                (optional)
-- Failures of libpq itself or of the client may carry no SQLSTATE ("ERROR:  <text>")
-- or no prefix at all. The primary message may span several lines. Texts this
-- routine does not know come back unchanged; it never raises, since it runs
-- inside the error handler.
CREATE OR REPLACE FUNCTION korva.pkg_erro_mensagem_erro(p_erro text)
    RETURNS text
    LANGUAGE plpgsql STABLE
AS $$
DECLARE
    v_texto     text;
    v_estado    text;
    v_corpo     text;
    v_principal text;
    v_detalhe   text;
    v_nome      text;
    v_pos       integer;
    v_partes    text[];
BEGIN
    IF p_erro IS NULL THEN
        RETURN NULL;
    END IF;
    BEGIN
        v_texto := rtrim(p_erro, E' \t\r\n');

        v_partes := regexp_match(v_texto, '^\s*ERROR:\s+(?:([0-9A-Z]{5}):\s+)?(.*)$', 's');
        IF v_partes IS NULL THEN
            v_corpo := v_texto;
        ELSE
            v_estado := v_partes[1];
            v_corpo := v_partes[2];
        END IF;

        -- The primary message ends where the first DETAIL or HINT line starts.
        v_principal := v_corpo;
        v_pos := strpos(v_principal, E'\nDETAIL:  ');
        IF v_pos > 0 THEN
            v_detalhe := substr(v_principal, v_pos + length(E'\nDETAIL:  '));
            v_principal := substr(v_principal, 1, v_pos - 1);
        END IF;
        v_pos := strpos(v_principal, E'\nHINT:  ');
        IF v_pos > 0 THEN
            v_principal := substr(v_principal, 1, v_pos - 1);
        END IF;
        v_pos := strpos(v_detalhe, E'\nHINT:  ');
        IF v_pos > 0 THEN
            v_detalhe := substr(v_detalhe, 1, v_pos - 1);
        END IF;

        IF v_estado LIKE '08%'
           OR v_estado IN ('57P01', '57P02', '57P03')
           OR v_texto ~* '(server closed the connection|no connection to the server|terminating connection|connection to server was lost|could not (send|receive) data (to|from) server)'
        THEN
            RETURN 'Conexão com o banco de dados perdida. Feche o sistema e entre novamente.';
        END IF;

        IF v_estado IS NULL THEN
            RETURN p_erro;
        END IF;

        -- Constraint and column names appear quoted in the primary message.
        CASE v_estado
        WHEN 'P0001' THEN
            -- A rule's own message, as the rule wrote it.
            RETURN v_principal;

        WHEN '23505' THEN
            v_nome := coalesce((regexp_match(v_principal, 'constraint "([^"]+)"'))[1],
                               (regexp_match(v_principal, '"([^"]+)"'))[1]);
            RETURN 'Registro já cadastrado. Chave duplicada' || korva.erro_nome_entre_parenteses(v_nome);

        WHEN '23503' THEN
            v_nome := coalesce((regexp_match(v_principal, 'constraint "([^"]+)"'))[1],
                               (regexp_match(v_principal, '"([^"]+)"'))[1]);
            IF v_principal ~* '^update or delete on' OR coalesce(v_detalhe, '') ~* 'still referenced' THEN
                RETURN 'Registro não pode ser excluído ou alterado: existem registros dependentes'
                       || korva.erro_nome_entre_parenteses(v_nome);
            END IF;
            RETURN 'Registro relacionado não cadastrado. Verifique o código informado'
                   || korva.erro_nome_entre_parenteses(v_nome);

        WHEN '23502' THEN
            v_nome := coalesce((regexp_match(v_principal, 'column "([^"]+)"'))[1],
                               (regexp_match(v_principal, '"([^"]+)"'))[1]);
            RETURN 'Campo obrigatório não informado' || korva.erro_nome_entre_parenteses(v_nome);

        WHEN '23514' THEN
            v_nome := coalesce((regexp_match(v_principal, 'constraint "([^"]+)"'))[1],
                               (regexp_match(v_principal, '"([^"]+)"'))[1]);
            RETURN 'Valor não permitido para o registro. Regra violada'
                   || korva.erro_nome_entre_parenteses(v_nome);

        WHEN '22001' THEN
            v_nome := (regexp_match(v_principal, '\((\d+)\)'))[1];
            IF v_nome IS NULL THEN
                RETURN 'Valor maior que o tamanho máximo do campo.';
            END IF;
            RETURN 'Valor maior que o tamanho máximo do campo (' || v_nome || ' caracteres).';

        WHEN '22003' THEN
            RETURN 'Valor numérico maior que o permitido para o campo.';

        WHEN '55P03' THEN
            RETURN 'Registro em uso por outro usuário. Tente novamente em instantes.';

        WHEN '40P01' THEN
            RETURN 'Conflito com a operação de outro usuário. A operação foi desfeita; tente novamente.';

        WHEN '57014' THEN
            IF v_principal ~* 'lock timeout' THEN
                RETURN 'Registro em uso por outro usuário. Tente novamente em instantes.';
            ELSIF v_principal ~* 'statement timeout' THEN
                RETURN 'Tempo limite da operação esgotado. Tente novamente.';
            END IF;
            RETURN p_erro;

        ELSE
            RETURN p_erro;
        END CASE;
    EXCEPTION WHEN OTHERS THEN
        RETURN p_erro;
    END;
END
$$;

-- Records the inconsistencies of a failed accounting posting in this session's
-- korva_fis.inconsistencia_contabilizacao. The failed transaction's own writes
-- are gone, so the client passes its error text: after "CTB_ONLINE" comes one line
-- per inconsistency, "empresa;dd/mm/yyyy;chave;especie;documento;descricao" (the
-- description may itself hold ";"). A later line that does not parse is kept
-- whole as a description, so nothing the posting reported is lost. Returns the
-- number of rows recorded.
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia(
    p_erro text DEFAULT NULL)
    RETURNS integer
    LANGUAGE plpgsql
AS $$
DECLARE
    v_pos    integer;
    v_linhas text[];
    v_linha  text;
    v_campos text[];
    v_total  integer := 0;
BEGIN
    v_pos := strpos(p_erro, 'CTB_ONLINE');
    IF coalesce(v_pos, 0) = 0 THEN
        RETURN 0;
    END IF;
    v_linhas := regexp_split_to_array(substr(p_erro, v_pos + length('CTB_ONLINE')), E'\n');

    FOR i IN 1 .. coalesce(array_length(v_linhas, 1), 0) LOOP
        v_linha := btrim(v_linhas[i], E' \t\r');
        CONTINUE WHEN v_linha = '';
        -- The client's DETAIL/HINT lines close the list.
        EXIT WHEN i > 1 AND v_linha ~ '^(DETAIL|HINT|CONTEXT):';
        v_campos := string_to_array(v_linha, ';');

        IF array_length(v_campos, 1) >= 6 THEN
            BEGIN
                INSERT INTO korva_fis.inconsistencia_contabilizacao
                    (codigo_empresa, data, chave, especie, documento, descricao_erro)
                VALUES (nullif(btrim(v_campos[1]), '')::numeric,
                        to_date(nullif(btrim(v_campos[2]), ''), 'DD/MM/YYYY'),
                        nullif(btrim(v_campos[3]), '')::numeric,
                        left(nullif(btrim(v_campos[4]), ''), 30),
                        left(nullif(btrim(v_campos[5]), ''), 60),
                        left(nullif(btrim(array_to_string(v_campos[6:], ';')), ''), 4000));
                v_total := v_total + 1;
                CONTINUE;
            EXCEPTION WHEN data_exception THEN
                NULL;  -- kept whole below
            END;
        ELSIF i = 1 THEN
            -- The rest of the line that carries "CTB_ONLINE" is its title.
            CONTINUE;
        END IF;

        INSERT INTO korva_fis.inconsistencia_contabilizacao (descricao_erro)
        VALUES (left(v_linha, 4000));
        v_total := v_total + 1;
    END LOOP;
    RETURN v_total;
END
$$;

-- Clears this session's inconsistencies (other sessions keep theirs).
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia()
    RETURNS void
    LANGUAGE sql
AS $$
    DELETE FROM korva_fis.inconsistencia_contabilizacao
$$;

-- The digits of a text, in order; NULL when there are none (an empty text is
-- NULL in the suite).
CREATE OR REPLACE FUNCTION korva.so_numero(p_texto text)
    RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT nullif(regexp_replace(p_texto, '[^0-9]', '', 'g'), '')
$$;

-- 1 when the session's user may work with the company, else 0. The rows of
-- korva.usuario_empresa are the only source; holding korva_admin gives no company.
CREATE OR REPLACE FUNCTION korva.permissao_empresa(p_codigo_empresa numeric)
    RETURNS numeric
    LANGUAGE sql STABLE
AS $$
    SELECT CASE WHEN EXISTS (SELECT 1
                               FROM korva.usuario_empresa ue
                              WHERE ue.usuario = upper(session_user)
                                AND ue.codigo_empresa = p_codigo_empresa)
                THEN 1 ELSE 0 END::numeric
$$;

-- A CNPJ of 14 digits as 99.999.999/9999-99, a CPF of 11 digits as
-- 999.999.999-99; any other text as given.
CREATE OR REPLACE FUNCTION korva.formata_cnpj(p_documento text)
    RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT CASE
             WHEN d ~ '^[0-9]{14}$' THEN
                 substr(d, 1, 2) || '.' || substr(d, 3, 3) || '.' || substr(d, 6, 3) || '/'
                 || substr(d, 9, 4) || '-' || substr(d, 13, 2)
             WHEN d ~ '^[0-9]{11}$' THEN
                 substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '-'
                 || substr(d, 10, 2)
             ELSE p_documento
           END
      FROM (SELECT btrim(p_documento) AS d) x
$$;

-- GS1 check digit of a barcode base (GTIN-8/12/13/14 take a base of 7/11/12/13
-- digits): weights 3 and 1 alternate starting with 3 at the rightmost digit;
-- digit = (10 - sum mod 10) mod 10. Any other length is weighted the same way.
-- NULL when the base is empty or holds anything but digits. p_tipo is the
-- standard asked for; the weighting does not depend on it.
CREATE OR REPLACE FUNCTION korva.gera_digito_barcode(p_tipo numeric, p_barcode text)
    RETURNS text
    LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
    v_base text := btrim(p_barcode);
    v_soma integer := 0;
    v_peso integer := 3;
BEGIN
    IF v_base IS NULL OR v_base !~ '^[0-9]+$' THEN
        RETURN NULL;
    END IF;
    FOR i IN REVERSE length(v_base) .. 1 LOOP
        v_soma := v_soma + (ascii(substr(v_base, i, 1)) - ascii('0')) * v_peso;
        v_peso := 4 - v_peso;
    END LOOP;
    RETURN ((10 - v_soma % 10) % 10)::text;
END
$$;

-- Replication mode: a session setting that audit and replication triggers read
-- to stay silent during direct corrective updates.
CREATE OR REPLACE FUNCTION korva.pkg_rpl_enable_replication_mode()
    RETURNS void
    LANGUAGE sql
AS $$
    SELECT pg_catalog.set_config('korva.replicacao', 'S', false)
$$;

CREATE OR REPLACE FUNCTION korva.pkg_rpl_disable_replication_mode()
    RETURNS void
    LANGUAGE sql
AS $$
    SELECT pg_catalog.set_config('korva.replicacao', 'N', false)
$$;

-- 'S' while the session is in replication mode, else 'N'.
CREATE OR REPLACE FUNCTION korva.pkg_rpl_replication_mode()
    RETURNS text
    LANGUAGE sql STABLE
AS $$
    SELECT CASE WHEN pg_catalog.current_setting('korva.replicacao', true) = 'S' THEN 'S' ELSE 'N' END
$$;
