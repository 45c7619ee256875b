-- Who may run each routine (korva.declara_rotina): the catalogue has no routine
-- a suite login may run with its owner's rights, or hang on a table of its
-- own, unless it is declared callable; every routine is declared.

\connect - :korva_test_admin

-- Every SECURITY DEFINER routine and every trigger function a suite login may
-- execute (directly, through PUBLIC or through korva_admin), with what its
-- declaration says.
DO $teste$
DECLARE
    v_abertas text;
BEGIN
    SELECT string_agg(format('%s (%s%s, executável por %s; declarada: %s)',
                             p.oid::regprocedure,
                             CASE WHEN p.prosecdef THEN 'direitos do dono' ELSE 'direitos de quem chama' END,
                             CASE WHEN p.prorettype = 'trigger'::regtype THEN ', de gatilho' ELSE '' END,
                             r.papel, coalesce(d.chamada, 'nada')), E'\n' ORDER BY 1)
      INTO v_abertas
      FROM pg_proc p
      JOIN pg_namespace n ON n.oid = p.pronamespace
     CROSS JOIN (VALUES ('korva_user'), ('korva_admin')) AS r (papel)
      LEFT JOIN korva.direito_rotina d ON d.rotina = p.oid::regprocedure::text
     WHERE n.nspname NOT IN ('pg_catalog', 'information_schema')
       AND (p.prosecdef OR p.prorettype = 'trigger'::regtype)
       AND has_function_privilege(r.papel, p.oid, 'EXECUTE')
       AND coalesce(d.chamada, '') <> 'usuario'
       AND NOT (coalesce(d.chamada, '') = 'administrador' AND r.papel = 'korva_admin');
    ASSERT v_abertas IS NULL, E'rotinas executáveis sem serem declaradas chamáveis:\n' || v_abertas;
END
$teste$;

-- Every routine of the database outside extensions is declared, so that
-- what users call is granted by name (trigger functions belong to the owner
-- and need no declaration).
DO $teste$
DECLARE
    v_faltam text;
BEGIN
    SELECT string_agg(p.oid::regprocedure::text, ', ' ORDER BY 1)
      INTO v_faltam
      FROM pg_proc p
      JOIN pg_namespace n ON n.oid = p.pronamespace
     WHERE n.nspname NOT IN ('pg_catalog', 'information_schema')
       AND n.nspname NOT LIKE 'pg\_%'
       AND p.prorettype <> 'trigger'::regtype
       AND NOT EXISTS (SELECT 1 FROM pg_depend e
                        WHERE e.classid = 'pg_proc'::regclass AND e.objid = p.oid AND e.deptype = 'e')
       AND NOT EXISTS (SELECT 1 FROM korva.direito_rotina d WHERE d.rotina = p.oid::regprocedure::text);
    ASSERT v_faltam IS NULL, 'sem declaração de quem executa (korva.declara_rotina): ' || v_faltam;
END
$teste$;

-- A routine made without a declaration is nobody's but the owner's.
CREATE FUNCTION public.nova_rotina() RETURNS integer LANGUAGE sql AS 'SELECT 1';
CREATE FUNCTION korva_mat.novo_gatilho() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NEW; END';
DO $teste$
BEGIN
    ASSERT NOT has_function_privilege('korva_user', 'public.nova_rotina()', 'EXECUTE');
    ASSERT NOT has_function_privilege('korva_user', 'korva_mat.novo_gatilho()', 'EXECUTE');
END
$teste$;

-- What a declaration refuses: a trigger function made callable, a definer
-- routine without a fixed search_path made callable, an unknown caller.
CREATE FUNCTION public.definidora_solta() RETURNS integer LANGUAGE sql SECURITY DEFINER AS 'SELECT 1';
DO $teste$
DECLARE
    c        record;
    v_obtido text;
BEGIN
    FOR c IN SELECT * FROM (VALUES
        ('korva_mat.novo_gatilho()', 'usuario',
         'declara_rotina: korva_mat.novo_gatilho() é função de gatilho; só o dono a executa'),
        ('public.definidora_solta()', 'administrador',
         'declara_rotina: definidora_solta() roda com os direitos do dono e precisa de search_path fixo'),
        ('public.nova_rotina()', 'todos',
         'declara_rotina: chamada desconhecida "todos"'),
        ('public.definidora_solta()', 'dono', NULL)) AS t (rotina, chamada, esperado)
    LOOP
        BEGIN
            PERFORM korva.declara_rotina(c.rotina::regprocedure, c.chamada);
            v_obtido := NULL;
        EXCEPTION WHEN OTHERS THEN
            v_obtido := SQLERRM;
        END;
        ASSERT v_obtido IS NOT DISTINCT FROM c.esperado,
            format(E'%s como %s:\n  obtido   %s\n  esperado %s', c.rotina, c.chamada, v_obtido, c.esperado);
    END LOOP;
    ASSERT NOT has_function_privilege('korva_admin', 'public.definidora_solta()', 'EXECUTE');
END
$teste$;

-- Hung by someone who may (the owner) on another table, the block history's
-- routine still refuses to move any item.
CREATE TEMP TABLE bloqueio_alheio (codigo_material numeric, tipo varchar(1));
CREATE TRIGGER bloqueio_alheio AFTER INSERT ON bloqueio_alheio
    FOR EACH ROW EXECUTE FUNCTION korva_mat.historico_bloqueio_material_situacao();
DO $teste$
DECLARE
    v_erro text;
BEGIN
    BEGIN
        INSERT INTO bloqueio_alheio VALUES (1001, 'B');
    EXCEPTION WHEN insufficient_privilege THEN
        v_erro := SQLERRM;
    END;
    ASSERT v_erro LIKE 'Rotina do histórico de bloqueio chamada fora do seu gatilho%', v_erro;
    ASSERT (SELECT situacao FROM korva_mat.material WHERE codigo_material = 1001) = 'D';
END
$teste$;
