-- korva.pkg_erro_mensagem_erro: real errors provoked here, turned into the raw
-- text the client builds ("ERROR:  <SQLSTATE>: <message>" plus a DETAIL line),
-- then mapped to the user's message.

CREATE TEMP TABLE teste_limites (
    codigo numeric(4),
    nome   varchar(5)
);

-- The raw text of the error that the statement raises, as the client writes it.
CREATE FUNCTION pg_temp.texto_bruto(p_sql text) RETURNS text
LANGUAGE plpgsql AS $teste$
DECLARE
    v_estado  text;
    v_msg     text;
    v_detalhe text;
    v_dica    text;
BEGIN
    EXECUTE p_sql;
    RAISE EXCEPTION 'o comando não falhou: %', p_sql;
EXCEPTION
    WHEN query_canceled OR OTHERS THEN  -- OTHERS alone leaves out 57014
        GET STACKED DIAGNOSTICS v_estado = RETURNED_SQLSTATE, v_msg = MESSAGE_TEXT,
                                v_detalhe = PG_EXCEPTION_DETAIL, v_dica = PG_EXCEPTION_HINT;
        IF v_msg LIKE 'o comando não falhou:%' THEN
            RAISE;
        END IF;
        RETURN 'ERROR:  ' || v_estado || ': ' || v_msg
               || coalesce(E'\nDETAIL:  ' || nullif(v_detalhe, ''), '')
               || coalesce(E'\nHINT:  ' || nullif(v_dica, ''), '');
END
$teste$;

DO $teste$
DECLARE
    c          record;
    v_bruto    text;
    v_mensagem text;
BEGIN
    FOR c IN SELECT * FROM (VALUES
        ('chave duplicada',
         $q$INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Outra')$q$,
         'Registro já cadastrado. Chave duplicada (pk_empresa).'),
        ('registro filho impede a exclusão',
         $q$DELETE FROM korva_fis.empresa WHERE codigo_empresa = 1$q$,
         'Registro não pode ser excluído ou alterado: existem registros dependentes (fk_usuario_empresa_empresa).'),
        ('registro filho impede a troca da chave',
         $q$UPDATE korva_fis.empresa SET codigo_empresa = 7 WHERE codigo_empresa = 2$q$,
         'Registro não pode ser excluído ou alterado: existem registros dependentes (fk_usuario_empresa_empresa).'),
        ('registro pai inexistente',
         $q$INSERT INTO korva.usuario_empresa (usuario, codigo_empresa) VALUES ('DEMO', 99)$q$,
         'Registro relacionado não cadastrado. Verifique o código informado (fk_usuario_empresa_empresa).'),
        ('campo obrigatório',
         $q$INSERT INTO korva_fis.empresa (codigo_empresa) VALUES (9)$q$,
         'Campo obrigatório não informado (razao_social).'),
        ('regra de verificação',
         $q$INSERT INTO korva.restricao_usuario (usuario) VALUES ('minusculo')$q$,
         'Valor não permitido para o registro. Regra violada (ck_restricao_usuario_usuario).'),
        ('texto longo demais',
         $q$INSERT INTO teste_limites (nome) VALUES ('abcdef')$q$,
         'Valor maior que o tamanho máximo do campo (5 caracteres).'),
        ('número grande demais',
         $q$INSERT INTO teste_limites (codigo) VALUES (12345)$q$,
         'Valor numérico maior que o permitido para o campo.'),
        ('mensagem de uma regra',
         $q$DO $r$ BEGIN RAISE EXCEPTION 'Atenção! Esta categoria está desativada!'; END $r$$q$,
         'Atenção! Esta categoria está desativada!'),
        ('mensagem de regra em várias linhas, sem o detalhe',
         $q$DO $r$ BEGIN RAISE EXCEPTION E'Linha um\nLinha dois' USING DETAIL = 'só técnico'; END $r$$q$,
         E'Linha um\nLinha dois'))
        AS t (caso, comando, esperado)
    LOOP
        v_bruto := pg_temp.texto_bruto(c.comando);
        v_mensagem := korva.pkg_erro_mensagem_erro(v_bruto);
        ASSERT v_mensagem IS NOT DISTINCT FROM c.esperado,
            format(E'%s:\n  bruto    %s\n  obtido   %s\n  esperado %s', c.caso, v_bruto, v_mensagem, c.esperado);
    END LOOP;

    -- What users meet in searches and filters, and refused rights.
    FOR c IN SELECT * FROM (VALUES
        ('número digitado errado',
         $q$SELECT * FROM korva_fis.empresa WHERE codigo_empresa = '12a'$q$,
         'Número inválido: "12a".'),
        ('data digitada errada',
         $q$SELECT * FROM korva_mat.material WHERE data_criacao = '31/02/2024'$q$,
         'Data inválida: "31/02/2024". Informe a data no formato dd/mm/aaaa.'),
        ('data sem sentido',
         $q$SELECT * FROM korva_mat.material WHERE data_criacao = 'ontem à tarde'$q$,
         'Data inválida: "ontem à tarde". Informe a data no formato dd/mm/aaaa.'),
        ('critério livre com erro de sintaxe',
         $q$SELECT * FROM korva_fis.empresa WHERE codigo_empresa = = 1$q$,
         'Comando inválido: erro de sintaxe próximo de "=".'),
        ('campo inexistente no critério',
         $q$SELECT * FROM korva_fis.empresa WHERE codigo_nada = 1$q$,
         'Campo inexistente (codigo_nada).'),
        ('comparação de tipos incompatíveis',
         $q$SELECT * FROM korva_fis.empresa WHERE codigo_empresa = current_date$q$,
         'Comparação inválida para o tipo do campo: verifique o valor informado.'),
        ('pesquisa terminada em barra invertida',
         $q$SELECT 'ab' LIKE 'a\'$q$,
         'Texto de pesquisa inválido: verifique os caracteres especiais.'),
        ('divisão por zero',
         $q$SELECT 1 / 0$q$,
         'Divisão por zero no cálculo.'),
        ('tabela sem direito do usuário',
         $q$SELECT * FROM korva.clausula_in_base$q$,
         'Usuário sem permissão para esta operação (clausula_in_base).'),
        ('mudança de tabela que só o dono faz',
         $q$ALTER TABLE korva_mat.material ADD COLUMN outra integer$q$,
         'Usuário sem permissão para esta operação (material).'),
        ('remoção de rotina que só o dono faz',
         $q$DROP FUNCTION korva.so_numero(text)$q$,
         'Usuário sem permissão para esta operação (korva.so_numero).'),
        ('leitura de arquivo do servidor',
         $q$COPY korva_mat.marca FROM '/etc/passwd'$q$,
         'Usuário sem permissão para esta operação (somente o superusuário do banco de dados).'),
        ('ajuste da sessão reservado',
         $q$SET session_replication_role = replica$q$,
         'Usuário sem permissão para esta operação (session_replication_role).'),
        ('recusa de direito do próprio sistema',
         $q$DO $r$ BEGIN PERFORM korva.recusa_direito('Usuário sem permissão para alterar registros', 'korva_mat.material'); END $r$$q$,
         'Usuário sem permissão para alterar registros (korva_mat.material).'),
        ('cancelado pelo usuário',
         $q$DO $r$ BEGIN RAISE EXCEPTION USING ERRCODE = '57014',
            MESSAGE = 'canceling statement due to user request'; END $r$$q$,
         'Operação cancelada.'),
        -- Anything else: a Portuguese sentence by class, never the English text.
        ('tabela inexistente',
         $q$SELECT * FROM korva.nao_existe$q$,
         'Comando não aceito pelo banco de dados (código 42P01).'),
        ('erro interno',
         $q$DO $r$ BEGIN RAISE EXCEPTION USING ERRCODE = 'XX000', MESSAGE = 'cache lookup failed'; END $r$$q$,
         'Erro no banco de dados (código XX000).'))
        AS t (caso, comando, esperado)
    LOOP
        v_bruto := pg_temp.texto_bruto(c.comando);
        v_mensagem := korva.pkg_erro_mensagem_erro(v_bruto);
        ASSERT v_mensagem IS NOT DISTINCT FROM c.esperado,
            format(E'%s:\n  bruto    %s\n  obtido   %s\n  esperado %s', c.caso, v_bruto, v_mensagem, c.esperado);
    END LOOP;
END
$teste$;

-- Texts that cannot be provoked in one session (another session holding the lock,
-- a lost connection) or that libpq and the client write themselves.
DO $teste$
DECLARE
    c          record;
    v_mensagem text;
BEGIN
    FOR c IN SELECT * FROM (VALUES
        (E'ERROR:  55P03: could not obtain lock on row in relation "empresa"',
         'O registro está em uso por outro usuário. Tente novamente em instantes.'),
        (E'ERROR:  55P03: canceling statement due to lock timeout\nCONTEXT:  while locking tuple',
         'O registro está em uso por outro usuário. Tente novamente em instantes.'),
        (E'ERROR:  57014: canceling statement due to lock timeout',
         'O registro está em uso por outro usuário. Tente novamente em instantes.'),
        ('ERROR:  42501: must be owner of materialized view v_resumo',
         'Usuário sem permissão para esta operação (v_resumo).'),
        ('ERROR:  42501: must be superuser to alter superuser roles or change superuser attribute',
         'Usuário sem permissão para esta operação (somente o superusuário do banco de dados).'),
        (E'ERROR:  40P01: deadlock detected\nDETAIL:  Process 10 waits for ShareLock on transaction 5; blocked by process 11.\nHINT:  See server log for query details.',
         'Conflito com a operação de outro usuário. A operação foi desfeita; tente novamente.'),
        (E'ERROR:  57P01: terminating connection due to administrator command',
         'Conexão com o banco de dados perdida. Feche o sistema e entre novamente.'),
        (E'ERROR:  08006: server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally',
         'Conexão com o banco de dados perdida. Feche o sistema e entre novamente.'),
        (E'ERROR:  server closed the connection unexpectedly',
         'Conexão com o banco de dados perdida. Feche o sistema e entre novamente.'),
        ('no connection to the server',
         'Conexão com o banco de dados perdida. Feche o sistema e entre novamente.'),
        (E'ERROR:  23505: duplicate key value violates unique constraint "uk_x"\nDETAIL:  Key (codigo)=(1) already exists.\n',
         'Registro já cadastrado. Chave duplicada (uk_x).'),
        -- A name that cannot be read still gives the message.
        ('ERROR:  23505: duplicate key',
         'Registro já cadastrado. Chave duplicada.'),
        -- Raised by the client, not by the server: unchanged.
        ('Sequence KORVA_MAT.SQ_NADA não existe!',
         'Sequence KORVA_MAT.SQ_NADA não existe!'),
        ('Erro ao comunicar com o WebHooks status diferente de OK',
         'Erro ao comunicar com o WebHooks status diferente de OK'),
        ('', ''),
        (NULL, NULL))
        AS t (bruto, esperado)
    LOOP
        v_mensagem := korva.pkg_erro_mensagem_erro(c.bruto);
        ASSERT v_mensagem IS NOT DISTINCT FROM c.esperado,
            format(E'bruto %L\n  obtido   %L\n  esperado %L', c.bruto, v_mensagem, c.esperado);
    END LOOP;
END
$teste$;

-- A statement timeout only starts with a statement of its own: run one here and
-- read the error psql kept.
\set ON_ERROR_STOP 0
SET statement_timeout = '50ms';
SELECT pg_sleep(2);
\set ON_ERROR_STOP 1
RESET statement_timeout;
\echo '(o erro de tempo limite acima é o esperado)'
SELECT set_config('teste.mensagem',
                  korva.pkg_erro_mensagem_erro('ERROR:  ' || :'LAST_ERROR_SQLSTATE' || ': '
                                               || :'LAST_ERROR_MESSAGE'),
                  false) AS ignorado \gset
DO $teste$
BEGIN
    ASSERT current_setting('teste.mensagem') = 'Tempo limite da operação esgotado. Tente novamente.',
        current_setting('teste.mensagem');
END
$teste$;
