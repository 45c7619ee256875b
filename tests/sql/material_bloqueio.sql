-- The item registry's server side: blocking history moves the item's situation,
-- the list view shows every item whatever it lacks, the audit columns are the
-- server's, and a group's code change carries its items and rights along.

-- Blocking and unblocking through history rows, written as the list writes them.
DO $teste$
DECLARE
    v_caso record;
    v_situacao varchar;
    v_outro varchar;
BEGIN
    v_outro := (SELECT situacao FROM korva_mat.material WHERE codigo_material = 1002);
    FOR v_caso IN
        SELECT * FROM (VALUES (1, 1, 'B'),   -- active -> blocked
                              (2, 2, 'B'),   -- blocked again: stays blocked
                              (3, 5, 'D'),   -- unblocked
                              (4, 6, 'D'),   -- unblocked again: stays active
                              (5, 3, 'B'))   -- blocked once more
                      AS c (passo, motivo, esperado)
         ORDER BY passo
    LOOP
        INSERT INTO korva_mat.historico_bloqueio_material
               (id_historico_bloqueio_material, codigo_material, data, motivo, tipo, usuario,
                id_motivo_bloqueio_material)
        SELECT nextval('korva_mat.sq_historico_bloqueio_material'), 1001, localtimestamp(0),
               m.descricao, m.tipo, upper(session_user), m.id_motivo_bloqueio_material
          FROM korva_mat.motivo_bloqueio_material m
         WHERE m.id_motivo_bloqueio_material = v_caso.motivo;

        SELECT situacao INTO v_situacao FROM korva_mat.material WHERE codigo_material = 1001;
        ASSERT v_situacao = v_caso.esperado,
            format('passo %s: situação %s, esperada %s', v_caso.passo, v_situacao, v_caso.esperado);
        ASSERT (SELECT situacao FROM korva_mat.v_material WHERE codigo_material = 1001) = v_caso.esperado;
    END LOOP;

    ASSERT (SELECT situacao FROM korva_mat.material WHERE codigo_material = 1002) = v_outro,
        'outro item mudou de situação';
    ASSERT (SELECT array_agg(tipo ORDER BY id_historico_bloqueio_material)
              FROM korva_mat.historico_bloqueio_material
             WHERE codigo_material = 1001 AND usuario = 'DEMO') = ARRAY['B', 'B', 'D', 'D', 'B']::varchar[];

    -- Only the two kinds of history exist.
    BEGIN
        INSERT INTO korva_mat.historico_bloqueio_material (codigo_material, tipo) VALUES (1001, 'X');
        RAISE EXCEPTION 'tipo X aceito';
    EXCEPTION WHEN check_violation THEN NULL;
    END;
END
$teste$;

-- The view shows every item once, with or without the optional things it
-- refers to; the ones the rules require cannot be missing.
DO $teste$
DECLARE
    v record;
    c text;
BEGIN
    INSERT INTO korva_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,
                                    codigo_unidade_medida, codigo_almoxarifado, id_tipo_item_efd)
    VALUES (990001, 'ITEM SEM CADASTROS OPCIONAIS', 'S', 4, 1, 'H', 1, 10);

    SELECT * INTO STRICT v FROM korva_mat.v_material WHERE codigo_material = 990001;
    ASSERT v.situacao = 'D' AND v.familia = 'SERVIÇOS' AND v.descricao_marca IS NULL
           AND v.descricao_identificacao IS NULL AND v.codigo_ncm IS NULL AND v.codigo_atividade IS NULL,
        format('item sem cadastros opcionais mal mostrado: %s', v);
    ASSERT (SELECT count(*) FROM korva_mat.v_material) = (SELECT count(*) FROM korva_mat.material),
        'a visão perde ou repete itens';

    SELECT * INTO STRICT v FROM korva_mat.v_material WHERE codigo_material = 1001;
    ASSERT (v.familia, v.grupo, v.unidade_medida, v.codigo_classificacao_fiscal, v.codigo_ncm,
            v.descricao_marca, v.descricao_identificacao, v.codigo_pis_cofins, v.codigo_cofins)
         = ('MANUTENÇÃO INDUSTRIAL', 'FIXADORES', 'Peça', '101', '73181500',
            'FORTEMAX', 'COMPRA NORMAL', '01', '01'),
        format('descrições de 1001: %s', v);

    -- An item without family, group, unit, default warehouse or EFD type is refused.
    BEGIN
        INSERT INTO korva_mat.material (codigo_material, nome, tipo_material, codigo_grupo,
                                        codigo_unidade_medida, codigo_almoxarifado, id_tipo_item_efd)
        VALUES (990003, 'ITEM SEM FAMÍLIA', 'M', 1, 'PC', 2, 8);
        RAISE EXCEPTION 'item sem família aceito';
    EXCEPTION WHEN not_null_violation THEN
        ASSERT SQLERRM LIKE '%codigo_familia%', SQLERRM;
    END;
    FOREACH c IN ARRAY ARRAY['codigo_grupo', 'codigo_unidade_medida', 'codigo_almoxarifado', 'id_tipo_item_efd'] LOOP
        BEGIN
            EXECUTE format('UPDATE korva_mat.material SET %I = NULL WHERE codigo_material = 990001', c);
            RAISE EXCEPTION '% vazio aceito', c;
        EXCEPTION WHEN not_null_violation THEN NULL;
        END;
    END LOOP;

    -- A code that refers to nothing is refused with the constraint's name.
    BEGIN
        UPDATE korva_mat.material SET codigo_familia = 1, codigo_grupo = 77 WHERE codigo_material = 990001;
        RAISE EXCEPTION 'grupo inexistente aceito';
    EXCEPTION WHEN foreign_key_violation THEN
        ASSERT SQLERRM LIKE '%fk_material_grupo%', SQLERRM;
    END;
END
$teste$;

-- Audit columns: set by the server, whatever the client sends.
DO $teste$
DECLARE
    v record;
BEGIN
    INSERT INTO korva_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,
                                    codigo_unidade_medida, codigo_almoxarifado, id_tipo_item_efd,
                                    data_criacao, usuario_criacao)
    VALUES (990002, 'ITEM AUDITADO', 'M', 1, 1, 'PC', 2, 8, TIMESTAMP '2000-01-01', 'OUTRO');
    INSERT INTO korva_ven.produto (codigo_produto, codigo_material, descricao)
    VALUES ('990002', 990002, 'ITEM AUDITADO');

    SELECT * INTO STRICT v FROM korva_mat.material WHERE codigo_material = 990002;
    ASSERT v.usuario_criacao = 'DEMO' AND v.data_criacao > localtimestamp - interval '1 hour'
           AND v.data_alteracao = v.data_criacao AND v.usuario_alteracao = 'DEMO', format('inclusão: %s', v);
    ASSERT (SELECT usuario_criacao FROM korva_ven.produto WHERE codigo_produto = '990002') = 'DEMO';

    UPDATE korva_mat.material SET nome = 'ITEM AUDITADO 2', usuario_criacao = 'OUTRO'
     WHERE codigo_material = 990002;
    UPDATE korva_ven.produto SET descricao = 'ITEM AUDITADO 2' WHERE codigo_produto = '990002';
    SELECT * INTO STRICT v FROM korva_mat.material WHERE codigo_material = 990002;
    ASSERT v.usuario_criacao = 'DEMO' AND v.usuario_alteracao = 'DEMO' AND v.data_alteracao IS NOT NULL,
        format('alteração: %s', v);
    ASSERT (SELECT usuario_alteracao FROM korva_ven.produto WHERE codigo_produto = '990002') = 'DEMO';

    -- A correction in replication mode is not a user's change: the pair stays
    -- as it was, whatever the correction writes into it.
    PERFORM korva.pkg_rpl_enable_replication_mode();
    UPDATE korva_mat.material SET classificacao_fiscal = '73181500', data_alteracao = TIMESTAMP '2001-02-03',
                                  usuario_alteracao = 'ANTES'
     WHERE codigo_material = 990002;
    PERFORM korva.pkg_rpl_disable_replication_mode();
    ASSERT (SELECT (classificacao_fiscal, usuario_alteracao, data_alteracao)
                   = ('73181500', v.usuario_alteracao, v.data_alteracao)
              FROM korva_mat.material WHERE codigo_material = 990002), 'modo replicação';

    -- Rights on groups are given by administrators, not taken by the application role.
    ASSERT has_table_privilege('korva_user', 'korva_mat.grupo_usuario', 'SELECT');
    ASSERT NOT has_table_privilege('korva_user', 'korva_mat.grupo_usuario', 'INSERT')
       AND NOT has_table_privilege('korva_user', 'korva_mat.grupo_usuario', 'UPDATE');
END
$teste$;

-- The group's new code is carried to its items and rights; deleting an item
-- takes its blocking history along.
\connect - :korva_test_admin
DO $teste$
BEGIN
    UPDATE korva_mat.grupo SET codigo_grupo = 8 WHERE codigo_familia = 1 AND codigo_grupo = 3;
    ASSERT (SELECT count(*) FROM korva_mat.material WHERE codigo_familia = 1 AND codigo_grupo = 8) = 3;
    ASSERT EXISTS (SELECT 1 FROM korva_mat.grupo_usuario
                    WHERE codigo_familia = 1 AND codigo_grupo = 8 AND usuario = 'DEMO' AND manutencao = 1);

    DELETE FROM korva_mat.estoque WHERE codigo_material = 1009;
    DELETE FROM korva_mat.material WHERE codigo_material = 1009;
    ASSERT NOT EXISTS (SELECT 1 FROM korva_mat.historico_bloqueio_material WHERE codigo_material = 1009);
END
$teste$;
