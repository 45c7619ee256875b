-- The user's message for a raw error text, now also for the server's refusals
-- that only a superuser or an object's owner may pass ("must be superuser...",
-- "must be owner of <kind> <name>", naming the object), a refused setting
-- (its name), and a row or table another session holds (the session's
-- lock_timeout ends the wait).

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

        -- The client's and libpq's own texts.
        IF v_estado IS NULL THEN
            RETURN p_erro;
        END IF;

        -- Constraint and column names appear quoted in the primary message.
        v_nome := (regexp_match(v_principal, '(?:constraint|restrição)[^"]*"([^"]+)"'))[1];

        CASE
        WHEN v_estado = 'P0001' THEN
            -- A rule's own message, as the rule wrote it.
            RETURN v_principal;

        WHEN v_estado = '23505' THEN
            v_nome := coalesce(v_nome, (regexp_match(v_principal, '"([^"]+)"'))[1]);
            RETURN 'Registro já cadastrado. Chave duplicada' || korva.erro_nome_entre_parenteses(v_nome);

        WHEN v_estado = '23503' THEN
            v_nome := coalesce(v_nome, (regexp_match(v_principal, '"([^"]+)"'))[1]);
            IF v_principal ~* '^(update or delete on|atualização ou exclusão em)'
               OR coalesce(v_detalhe, '') ~* '(still referenced|ainda é referenciad)' THEN
                RETURN 'Registro não pode ser excluído ou alterado: existem registros dependentes'
                       || korva.erro_nome_entre_parenteses(v_nome);
            END IF;
            RETURN 'Registro relacionado não cadastrado. Verifique o código informado'
                   || korva.erro_nome_entre_parenteses(v_nome);

        WHEN v_estado = '23502' THEN
            v_nome := coalesce((regexp_match(v_principal, '(?:column|coluna) "([^"]+)"'))[1],
                               (regexp_match(v_principal, '"([^"]+)"'))[1]);
            RETURN 'Campo obrigatório não informado' || korva.erro_nome_entre_parenteses(v_nome);

        WHEN v_estado = '23514' THEN
            v_nome := coalesce(v_nome, (regexp_match(v_principal, '"([^"]+)"'))[1]);
            RETURN 'Valor não permitido para o registro. Regra violada'
                   || korva.erro_nome_entre_parenteses(v_nome);

        WHEN v_estado = '22001' THEN
            v_nome := (regexp_match(v_principal, '\((\d+)\)'))[1];
            IF v_nome IS NULL THEN
                RETURN 'Valor maior que o tamanho máximo do campo.';
            END IF;
            RETURN 'Valor maior que o tamanho máximo do campo (' || v_nome || ' caracteres).';

        WHEN v_estado = '22003' THEN
            RETURN 'Valor numérico maior que o permitido para o campo.';

        -- Numbers and dates typed into a field or a search.
        WHEN v_estado IN ('22P02', '22007', '22008') THEN
            RETURN korva.erro_valor_digitado(v_principal);

        WHEN v_estado = '22012' THEN
            RETURN 'Divisão por zero no cálculo.';

        WHEN v_estado IN ('22025', '22019') THEN
            RETURN 'Texto de pesquisa inválido: verifique os caracteres especiais.';

        -- A free criterion of the filter builder that the server does not accept.
        WHEN v_estado = '42601' THEN
            v_nome := (regexp_match(v_principal, '(?:at or near|próximo a) "([^"]*)"'))[1];
            RETURN 'Comando inválido: erro de sintaxe'
                   || coalesce(' próximo de "' || v_nome || '"', '') || '.';
        WHEN v_estado = '42703' THEN
            v_nome := (regexp_match(v_principal, '"([^"]+)"'))[1];
            RETURN 'Campo inexistente' || korva.erro_nome_entre_parenteses(v_nome);
        WHEN v_estado IN ('42883', '42804') THEN
            RETURN 'Comparação inválida para o tipo do campo: verifique o valor informado.';
        WHEN v_estado = '25006' THEN
            RETURN 'Operação de gravação não permitida nesta consulta.';

        -- Rights: the server's own refusal, or the suite's (its text is Portuguese).
        WHEN v_estado = '42501' THEN
            -- What only a superuser does (server files, roles, settings).
            IF v_principal ~* '^(must be superuser|deve ser superusuário)' THEN
                RETURN 'Usuário sem permissão para esta operação (somente o superusuário do banco de dados).';
            END IF;
            -- What only the owner of the object does: its name ends the text.
            IF v_principal ~* '^(must be owner of|deve ser o dono d)' THEN
                v_nome := (regexp_match(v_principal, '([^ ]+)$'))[1];
                RETURN 'Usuário sem permissão para esta operação' || korva.erro_nome_entre_parenteses(v_nome);
            END IF;
            IF v_principal ~* '^(permission denied|new row violates row-level security|permissão negada)' THEN
                v_nome := coalesce(
                    (regexp_match(v_principal,
                        '(?:for|para) (?:table|view|sequence|function|procedure|schema|relation|column|tabela|visão|sequência|função|procedimento|esquema|relação|coluna) ([^ ]+)'))[1],
                    (regexp_match(v_principal, '"([^"]+)"'))[1]);
                RETURN 'Usuário sem permissão para esta operação' || korva.erro_nome_entre_parenteses(v_nome);
            END IF;
            RETURN v_principal;

        WHEN v_estado = '55P03' THEN
            RETURN 'O registro está em uso por outro usuário. Tente novamente em instantes.';

        WHEN v_estado = '40P01' THEN
            RETURN 'Conflito com a operação de outro usuário. A operação foi desfeita; tente novamente.';

        WHEN v_estado = '57014' AND v_principal ~* 'lock timeout' THEN
            RETURN 'O registro está em uso por outro usuário. Tente novamente em instantes.';
        WHEN v_estado = '57014' AND v_principal ~* 'statement timeout' THEN
            RETURN 'Tempo limite da operação esgotado. Tente novamente.';
        WHEN v_estado = '57014' THEN
            RETURN 'Operação cancelada.';

        ELSE
            -- A server that speaks Portuguese says more than the class.
            IF pg_catalog.current_setting('lc_messages', true) ~* '^pt' THEN
                RETURN korva.erro_mensagem_da_classe(v_estado) || E'\n' || v_principal;
            END IF;
            RETURN korva.erro_mensagem_da_classe(v_estado);
        END CASE;
    EXCEPTION WHEN OTHERS THEN
        RETURN p_erro;
    END;
END
$$;
