-- What the item window's commands work on: families whose product items
-- generate their products by size ('T') or by unit ('U'), or not at all
-- ('N'); price tables of both companies; one more quota of line 1; storage
-- rows with and without movements; and change-log rows of items 1001 and 2001.

INSERT INTO korva_mat.familia (codigo_familia, nome, codigo_identificacao, codigo_marca, codigo_unidade_medida,
                               codigo_almoxarifado, id_tipo_item_efd, lead_time, forma_compra, classificacao_xyz,
                               aplicacao_direta, sequencial_linha, sequencial_grupo_icms, tipo_produto,
                               permite_estoque_negativo)
VALUES (70, 'CORTES POR TAMANHO', 3, 6, 'KG', 3, 5, 0, 'PC', 'X', 0, 2, 1, 'T', 0),
       (71, 'CORTES POR UNIDADE', 3, 6, 'KG', 3, 5, 0, 'PC', 'X', 0, 1, 1, 'U', 0),
       (72, 'CORTES SEM GERAÇÃO', 3, 6, 'KG', 3, 5, 0, 'PC', 'X', 0, 1, 1, 'N', 0);

-- Sizes in the order read: P with a prefix, M with a suffix, G with both
-- (the suffix wins).
INSERT INTO korva_mat.familia_tamanho (id_familia_tamanho, codigo_familia, id_tamanho, prefixo, sufixo)
VALUES (1, 70, 1, 'P', NULL),
       (2, 70, 2, NULL, '-M'),
       (3, 70, 3, 'G', '-G');

INSERT INTO korva_mat.familia_unidade_medida (id_familia_unidade_medida, codigo_familia, codigo_unidade_medida,
                                              prefixo, sufixo)
VALUES (1, 71, 'KG', NULL, NULL),
       (2, 71, 'CX', NULL, '-CX');

-- Company 1 offers T1 and T2 (T9 is cancelled); company 2 its table 5.
-- Product 3 is already in T1.
INSERT INTO korva_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, codigo_empresa, descricao, cancelado)
VALUES (1, 'T1', 1, 'TABELA VAREJO', 0),
       (2, 'T2', 1, 'TABELA ATACADO', 0),
       (3, 'T9', 1, 'TABELA ANTIGA', 1),
       (4, '5', 2, 'TABELA SEDE', 0);
INSERT INTO korva_ven.item_preco (sequencial_item_preco, sequencial_tabela_preco, sequencial_produto, preco)
VALUES (1, 1, 3, 52.90);

INSERT INTO korva_ven.cota_venda (id_cota_venda, codigo_cota, descricao_cota, sequencial_linha)
VALUES (4, 'C4', 'COTA INSTITUCIONAL', 1);

-- 1001 is also kept in warehouse 1 (which has its movements) and in
-- warehouse 3 (none).
INSERT INTO korva_mat.estoque (codigo_almoxarifado, codigo_material, ativo, codigo_unidade_medida,
                               estoque_minimo, estoque_maximo, codigo_identificacao, xyz)
VALUES (1, 1001, 1, 'PC', 5, 50, 1, 'X'),
       (3, 1001, 1, 'PC', 0, 10, 1, 'X');

INSERT INTO korva.parametro_log (id_parametro_log, tabela, chave_tabela, campo, valor_anterior, valor_novo,
                                 usuario, data)
VALUES (1, 'KORVA_MAT.MATERIAL', '1001', 'NOME', 'PARAFUSO M8', 'PARAFUSO SEXTAVADO M8 X 30 ZINCADO',
        'DEMO', TIMESTAMP '2026-11-02 09:15:00'),
       (2, 'KORVA_MAT.MATERIAL', '1001', 'DATA_ALTERACAO', NULL, '02/11/2026', 'DEMO',
        TIMESTAMP '2026-11-02 09:15:00'),
       (3, 'KORVA_VEN.PRODUTO', '1', 'PESO_BRUTO', '1,000', '1,050', 'DEMO', TIMESTAMP '2026-11-05 14:00:00'),
       (4, 'KORVA_MAT.MATERIAL', '2001', 'LEAD_TIME', '0', '2', 'DEMO', TIMESTAMP '2026-11-06 08:00:00');

INSERT INTO morvelan$aud.log_auditoria (id_log_auditoria, owner, tabela, chave, operacao, usuario, data, valores1)
VALUES (1, 'KORVA_MAT', 'MATERIAL', '2001', 'U', 'DEMO', TIMESTAMP '2026-11-07 10:00:00',
        'OBSERVACAO: corte às 10:30 » corte às 11:45 » revisado#USUARIO_ALTERACAO:A»DEMO#'),
       (2, 'KORVA_VEN', 'PRODUTO', '2001', 'U', 'DEMO', TIMESTAMP '2026-11-08 16:30:00',
        'DESCRICAO_FATURAMENTO:PICANHA' || chr(10) || 'RESFRIADA»PICANHA BOVINA#DATA_ALTERACAO:01/11/2026»08/11/2026');
