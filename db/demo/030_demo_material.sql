-- The material registry of the demo: its code tables, families and groups with
-- the demo user's rights, and items of the three kinds, some of them blocked.
--
-- The login DEMO maintains every family/group pair except 2/2 (no row) and
-- 5/2 (a row without the maintenance right); the items of those two groups stay
-- out of the demo's lists.

INSERT INTO korva_mat.unidade_medida (codigo_unidade_medida, descricao, fator)
VALUES ('UN', 'Unidade', 'I'),
       ('PC', 'Peça', 'I'),
       ('PAR', 'Par', 'I'),
       ('CX', 'Caixa', 'I'),
       ('SC', 'Saco', 'I'),
       ('KG', 'Quilograma', 'D'),
       ('L', 'Litro', 'D'),
       ('M', 'Metro', 'D'),
       ('M2', 'Metro quadrado', 'D'),
       ('H', 'Hora', 'D'),
       ('MES', 'Mês', 'I');

INSERT INTO korva_mat.marca (codigo_marca, descricao)
VALUES (1, 'FORTEMAX'),
       (2, 'ROLAMAQ'),
       (3, 'PROTEGE EPI'),
       (4, 'LIMPABEM'),
       (5, 'CAMPOVERDE'),
       (6, 'VALE DO CERRADO');

INSERT INTO korva_mat.identificacao (codigo_identificacao, descricao, compra, confirma, gera_solicitacao_automatica)
VALUES (1, 'COMPRA NORMAL', 1, 0, 0),
       (2, 'COMPRA COM APROVAÇÃO', 1, 1, 0),
       (3, 'PRODUÇÃO PRÓPRIA', 0, 0, 0),
       (4, 'REPOSIÇÃO AUTOMÁTICA', 1, 0, 1);

INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome, local, central, valoriza_estoque, ativo)
VALUES (1, 1, 'ALMOXARIFADO CENTRAL', 'Bloco A', 1, 1, 1),
       (2, 1, 'ALMOXARIFADO MANUTENÇÃO', 'Oficina', 0, 1, 1),
       (3, 1, 'CÂMARA FRIA EXPEDIÇÃO', 'Câmara 3', 0, 1, 1),
       (4, 1, 'ALMOXARIFADO ANTIGO', 'Galpão 2', 0, 0, 0),
       (10, 2, 'DEPÓSITO SEDE', 'Sede', 1, 1, 1),
       (11, 2, 'DEPÓSITO DEFENSIVOS', 'Galpão isolado', 0, 1, 1);

INSERT INTO korva_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, busca, descricao,
                                             tipo_endereco, numero_posicoes, modo_armazenagem)
VALUES (1, 1, 1, 'RUA A - PRATELEIRA 01', 'C', 20, 'C'),
       (2, 1, 2, 'RUA A - PRATELEIRA 02', 'C', 20, 'C'),
       (3, 3, 1, 'CÂMARA 3 - POSIÇÃO 01', 'U', 1, 'P');

INSERT INTO korva_fis.tipo_item_efd (id_tipo_item_efd, codigo_tipo_efd, descricao)
VALUES (1, '00', 'Mercadoria para Revenda'),
       (2, '01', 'Matéria-prima'),
       (3, '02', 'Embalagem'),
       (4, '03', 'Produto em Processo'),
       (5, '04', 'Produto Acabado'),
       (6, '05', 'Subproduto'),
       (7, '06', 'Produto Intermediário'),
       (8, '07', 'Material de Uso e Consumo'),
       (9, '08', 'Ativo Imobilizado'),
       (10, '09', 'Serviços'),
       (11, '10', 'Outros insumos'),
       (12, '99', 'Outras');

INSERT INTO korva_fis.genero_item (id_genero_item, codigo, descricao)
VALUES (1, '00', 'Serviço'),
       (2, '02', 'Carnes e miudezas, comestíveis'),
       (3, '16', 'Preparações de carne, de peixes ou de crustáceos'),
       (4, '31', 'Adubos ou fertilizantes'),
       (5, '73', 'Obras de ferro fundido, ferro ou aço'),
       (6, '84', 'Reatores nucleares, caldeiras, máquinas, aparelhos e instrumentos mecânicos');

INSERT INTO korva_fis.classificacao_item_nfe (id_classificacao_item_nfe, codigo, descricao)
VALUES (1, '1', 'Uso e consumo'),
       (2, '2', 'Revenda'),
       (3, '3', 'Industrialização');

INSERT INTO korva_fis.classificacao_pis_cofins (id_classificacao_pis_cofins, codigo_pis_cofins, descricao)
VALUES (1, '01', 'Operação tributável com alíquota básica'),
       (2, '06', 'Operação tributável a alíquota zero'),
       (3, '50', 'Operação com direito a crédito vinculada a receita tributada');

INSERT INTO korva_fis.classificacao_cofins (id_classificacao_cofins, codigo, descricao)
VALUES (1, '01', 'COFINS alíquota básica'),
       (2, '06', 'COFINS alíquota zero');

-- 107 ended its validity in the past.
INSERT INTO korva_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_classificacao, codigo_ncm, descricao,
                                            aliquota_ipi, inicio_vigencia, fim_vigencia)
VALUES (1, '101', '73181500', 'Parafusos e pinos, roscados, de ferro fundido, ferro ou aço', 5, DATE '2017-01-01', NULL),
       (2, '102', '84821010', 'Rolamentos de esferas, de carga radial', 5, DATE '2017-01-01', NULL),
       (3, '103', '02013000', 'Carnes de bovino, desossadas, frescas ou refrigeradas', 0, DATE '2017-01-01', NULL),
       (4, '104', '16010000', 'Enchidos e produtos semelhantes, de carne, de miudezas ou de sangue', 0, DATE '2017-01-01', NULL),
       (5, '105', '34022000', 'Preparações tensoativas acondicionadas para venda a retalho', 5, DATE '2017-01-01', NULL),
       (6, '106', '31052000', 'Adubos minerais ou químicos, com nitrogênio, fósforo e potássio', 0, DATE '2017-01-01', NULL),
       (7, '107', '48201000', 'Livros de registro e de contabilidade, blocos de notas e cadernos', 0, DATE '2012-01-01', DATE '2021-12-31'),
       (8, '108', '61161000', 'Luvas impregnadas, revestidas ou recobertas de plástico ou borracha', 0, DATE '2017-01-01', NULL);

INSERT INTO korva_ven.grupo_icms (sequencial_grupo_icms, codigo_grupo_icms, descricao)
VALUES (1, 10, 'TRIBUTADO 17% MS'),
       (2, 20, 'ISENTO'),
       (3, 30, 'SUBSTITUIÇÃO TRIBUTÁRIA');

INSERT INTO korva_mat.tipo_devolucao (id_tipo_devolucao, codigo_empresa, codigo_tipo_devolucao, descricao)
VALUES (1, 1, 1, 'Devolução ao fornecedor'),
       (2, 1, 2, 'Devolução por avaria'),
       (3, 2, 1, 'Devolução ao fornecedor');

INSERT INTO korva_ven.grupo_picking (id_grupo_picking, descricao)
VALUES (1, 'SEPARAÇÃO CÂMARA FRIA'),
       (2, 'SEPARAÇÃO PRODUTOS SECOS');

INSERT INTO korva_mat.codigo_atividade (id_codigo_atividade, codigo_atividade, atividade, descricao)
VALUES (1, '14.01', 'Manutenção de máquinas',
        'Lubrificação, limpeza, lustração, revisão, carga e recarga, conserto, restauração, manutenção e conservação de máquinas'),
       (2, '17.01', 'Consultoria',
        'Assessoria ou consultoria de qualquer natureza'),
       (3, '8.02', 'Treinamento',
        'Instrução, treinamento, orientação pedagógica e educacional, avaliação de conhecimentos de qualquer natureza');

INSERT INTO korva_mat.motivo_bloqueio_material (id_motivo_bloqueio_material, descricao, tipo, ativo)
VALUES (1, 'Material obsoleto', 'B', 1),
       (2, 'Fornecedor descontinuou o item', 'B', 1),
       (3, 'Aguardando revisão fiscal', 'B', 1),
       (4, 'Bloqueio de inventário (desativado)', 'B', 0),
       (5, 'Revisão concluída', 'D', 1),
       (6, 'Item voltou a ser utilizado', 'D', 1);

INSERT INTO korva_mat.familia (codigo_familia, nome, codigo_identificacao, codigo_marca, codigo_unidade_medida,
                               codigo_almoxarifado, id_tipo_item_efd, lead_time, forma_compra, classificacao_xyz,
                               aplicacao_direta, sequencial_grupo_icms, tipo_produto, permite_estoque_negativo)
VALUES (1, 'MANUTENÇÃO INDUSTRIAL', 1, NULL, 'PC', 2, 8, 7, 'PC', 'X', 0, NULL, NULL, 0),
       (2, 'ESCRITÓRIO E LIMPEZA', 1, NULL, 'UN', 1, 8, 5, 'DI', 'Y', 0, NULL, NULL, 0),
       (3, 'PRODUTOS CÁRNEOS', 3, 6, 'KG', 3, 5, 0, 'PC', 'X', 0, 1, 'U', 0),
       (4, 'SERVIÇOS', 4, NULL, 'H', 1, 10, 0, 'DI', 'Z', 1, NULL, NULL, 0),
       (5, 'INSUMOS AGRÍCOLAS', 2, 5, 'SC', 10, 11, 15, 'PC', 'X', 0, NULL, NULL, 1);

-- Group 1/9 is deactivated.
INSERT INTO korva_mat.grupo (codigo_familia, codigo_grupo, nome, semana_compra, indice_tolerancia, ativo)
VALUES (1, 1, 'FIXADORES', 'Segunda', 5, 1),
       (1, 2, 'ROLAMENTOS E TRANSMISSÃO', 'Segunda', 5, 1),
       (1, 3, 'EQUIPAMENTOS DE PROTEÇÃO INDIVIDUAL', 'Quarta', 0, 1),
       (1, 9, 'PEÇAS DESCONTINUADAS', NULL, 0, 0),
       (2, 1, 'MATERIAL DE ESCRITÓRIO', 'Sexta', 10, 1),
       (2, 2, 'PRODUTOS DE LIMPEZA', 'Sexta', 10, 1),
       (3, 1, 'CORTES BOVINOS', NULL, 2, 1),
       (3, 2, 'EMBUTIDOS', NULL, 2, 1),
       (4, 1, 'MANUTENÇÃO TERCEIRIZADA', NULL, 0, 1),
       (4, 2, 'CONSULTORIA E TREINAMENTO', NULL, 0, 1),
       (5, 1, 'FERTILIZANTES', 'Terca', 3, 1),
       (5, 2, 'DEFENSIVOS', 'Terca', 3, 1);

INSERT INTO korva_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, autoriza_requisicao, requisitar,
                                     confirma_compra, solicita_compra, manutencao, permite_compra_direta)
VALUES (1, 1, 'DEMO', 1, 1, 1, 1, 1, 1),
       (1, 2, 'DEMO', 1, 1, 1, 1, 1, 0),
       (1, 3, 'DEMO', 1, 1, 1, 1, 1, 0),
       (1, 9, 'DEMO', 0, 0, 0, 0, 1, 0),
       (2, 1, 'DEMO', 1, 1, 1, 1, 1, 1),
       (3, 1, 'DEMO', 0, 0, 0, 0, 1, 0),
       (3, 2, 'DEMO', 0, 0, 0, 0, 1, 0),
       (4, 1, 'DEMO', 0, 1, 0, 1, 1, 1),
       (4, 2, 'DEMO', 0, 1, 0, 1, 1, 1),
       (5, 1, 'DEMO', 1, 1, 1, 1, 1, 0),
       (5, 2, 'DEMO', 1, 1, 0, 0, 0, 0);

INSERT INTO korva_mat.parametro_materiais (codigo_empresa, utiliza_workflow_produtos)
VALUES (1, 1),
       (2, 0);

-- NCM required unless the EFD type exempts the material.
UPDATE korva.config_korva SET obrigatorio_ncm = 'O';

-- Items: the columns that differ, the rest as a new item of its kind gets them.
INSERT INTO korva_mat.material (
       codigo_material, tipo_material, codigo_familia, codigo_grupo, codigo_marca, codigo_identificacao,
       codigo_unidade_medida, nome, codigo_almoxarifado, id_classificacao_fiscal, classificacao_fiscal,
       id_tipo_item_efd, id_genero_item, peso_liquido, peso_bruto, durabilidade_epi, codigo_barra,
       id_codigo_atividade, tipo_servico, quantidade_servico, id_classif_pis_cofins, id_classificacao_cofins,
       sequencial_grupo_icms, tipo_devolucao_default, id_grupo_picking,
       periodo_utilizacao, xyz, aplicacao_direta, permitir_alteracao_compra, forma_compra, minimo_participante,
       estoque_minimo, estoque_maximo, preco_vista, preco_prazo, preco_atacado, custo_mercado, lead_time,
       reducao_icms, utiliza_lote_validade, tipo_validacao_durabilidade, lote_economico, habilita_faturamento,
       destaca_ipi_base_calculo_icms, papel_imune, padrao_codigo_barra, observacao)
SELECT v.codigo, v.tipo, v.familia, v.grupo, v.marca, v.ident, v.unidade, v.nome, v.almox, v.cf,
       cf.codigo_ncm, v.efd, v.genero, v.peso_l, v.peso_b, coalesce(v.epi, 0), v.barra,
       v.atividade, v.tipo_servico, v.qtd_servico, v.pis_cofins, v.cofins, v.icms, v.devolucao, v.picking,
       'C', 'X', CASE v.tipo WHEN 'S' THEN 1 ELSE 0 END, 'N', 'PC', 3,
       0, 0, 0, 0, 0, v.custo, 0,
       0, CASE v.tipo WHEN 'P' THEN 'S' ELSE 'N' END, 'M', 1, 0,
       0, 0, CASE v.tipo WHEN 'M' THEN 'UI' END, v.obs
  FROM (VALUES
       -- materials
       (1001, 'M', 1, 1, 1, 1, 'PC', 'PARAFUSO SEXTAVADO M8 X 30 ZINCADO', 2, 1, 8, 5, 0.015, 0.016, NULL, '7891000100011', NULL, NULL, NULL, 1, 1, NULL, 1, NULL, 0.35, NULL),
       (1002, 'M', 1, 1, 1, 1, 'PC', 'PARAFUSO ALLEN M6 X 20 INOX', 2, 1, 8, 5, 0.008, 0.009, NULL, NULL, NULL, NULL, NULL, 1, 1, NULL, NULL, NULL, 0.90, NULL),
       (1003, 'M', 1, 1, 1, 1, 'PC', 'PORCA SEXTAVADA M8 ZINCADA', 2, 1, 8, 5, 0.005, 0.005, NULL, NULL, NULL, NULL, NULL, 1, 1, NULL, NULL, NULL, 0.12, NULL),
       (1004, 'M', 1, 1, 1, 1, 'PC', 'ARRUELA LISA 3/8 POLEGADA', 2, 1, 8, 5, 0.004, 0.004, NULL, NULL, NULL, NULL, NULL, 1, 1, NULL, NULL, NULL, 0.05, 'Substituída pela arruela M10'),
       (1005, 'M', 1, 2, 2, 1, 'PC', 'ROLAMENTO 6205 2RS', 2, 2, 8, 6, 0.120, 0.130, NULL, NULL, NULL, NULL, NULL, 1, 1, NULL, 2, NULL, 28.50, NULL),
       (1006, 'M', 1, 2, 2, 2, 'PC', 'CORREIA EM V PERFIL A-42', 2, NULL, 8, NULL, 0.200, 0.220, NULL, NULL, NULL, NULL, NULL, 1, 1, NULL, NULL, NULL, 41.00, NULL),
       (1007, 'M', 1, 3, 3, 1, 'PAR', 'LUVA DE PROTEÇÃO NITRÍLICA TAM G', 1, 8, 8, NULL, 0.050, 0.060, 30, NULL, NULL, NULL, NULL, 1, 1, NULL, 1, NULL, 6.80, NULL),
       (1008, 'M', 1, 3, 3, 1, 'UN', 'CAPACETE DE SEGURANÇA ABA FRONTAL', 1, NULL, 8, NULL, 0.350, 0.400, 365, NULL, NULL, NULL, NULL, 1, 1, NULL, NULL, NULL, 32.00, NULL),
       (1009, 'M', 1, 3, 3, 1, 'PAR', 'BOTINA DE SEGURANÇA BICO PVC Nº 42', 1, NULL, 8, NULL, 0.900, 1.100, 180, NULL, NULL, NULL, NULL, 1, 1, NULL, NULL, NULL, 79.90, NULL),
       (1010, 'M', 1, 9, NULL, 1, 'UN', 'ENGRENAGEM HELICOIDAL MODELO ANTIGO', 4, NULL, 12, NULL, 2.500, 2.700, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 350.00, NULL),
       (1011, 'M', 2, 1, NULL, 1, 'CX', 'PAPEL SULFITE A4 75G CAIXA 10 RESMAS', 1, NULL, 8, NULL, 23.000, 24.000, NULL, '7891000200018', NULL, NULL, NULL, 1, 1, NULL, NULL, NULL, 245.00, NULL),
       (1012, 'M', 2, 1, NULL, 1, 'UN', 'CANETA ESFEROGRÁFICA AZUL', 1, NULL, 8, NULL, 0.006, 0.008, NULL, NULL, NULL, NULL, NULL, 1, 1, NULL, NULL, NULL, 1.10, NULL),
       (1013, 'M', 2, 1, NULL, 1, 'UN', 'CADERNO ESPIRAL 96 FOLHAS', 1, 7, 8, NULL, 0.300, 0.320, NULL, NULL, NULL, NULL, NULL, 1, 1, NULL, NULL, NULL, 9.50, NULL),
       (1014, 'M', 2, 2, 4, 1, 'L', 'DETERGENTE NEUTRO GALÃO 5L', 1, 5, 8, NULL, 5.000, 5.300, NULL, NULL, NULL, NULL, NULL, 1, 1, NULL, NULL, NULL, 18.90, NULL),
       (1015, 'M', 5, 1, 5, 2, 'SC', 'ADUBO NPK 04-14-08 SACO 50KG', 10, 6, 11, 4, 50.000, 50.200, NULL, NULL, NULL, NULL, NULL, 2, 2, NULL, 3, NULL, 180.00, NULL),
       (1016, 'M', 5, 2, 5, 2, 'L', 'HERBICIDA GLIFOSATO GALÃO 20L', 11, NULL, 11, NULL, 20.000, 21.000, NULL, NULL, NULL, NULL, NULL, 2, 2, NULL, NULL, NULL, 420.00, NULL),
       -- products
       (2001, 'P', 3, 1, 6, 3, 'KG', 'PICANHA BOVINA RESFRIADA', 3, 3, 5, 2, 1.000, 1.050, NULL, NULL, NULL, NULL, NULL, 2, 2, 1, NULL, 1, 0, NULL),
       (2002, 'P', 3, 1, 6, 3, 'KG', 'CONTRAFILÉ BOVINO RESFRIADO', 3, 3, 5, 2, 1.000, 1.050, NULL, NULL, NULL, NULL, NULL, 2, 2, 1, NULL, 1, 0, NULL),
       (2003, 'P', 3, 1, 6, 3, 'KG', 'ALCATRA BOVINA CONGELADA', 3, 3, 5, 2, 1.000, 1.050, NULL, NULL, NULL, NULL, NULL, 2, 2, 1, NULL, 1, 0, NULL),
       (2004, 'P', 3, 1, 6, 3, 'KG', 'COSTELA BOVINA CONGELADA', 3, 3, 5, 2, 1.000, 1.080, NULL, NULL, NULL, NULL, NULL, 2, 2, 1, NULL, 1, 0, NULL),
       (2005, 'P', 3, 2, 6, 3, 'KG', 'LINGUIÇA TOSCANA', 3, 4, 5, 3, 1.000, 1.030, NULL, NULL, NULL, NULL, NULL, 1, 1, 1, NULL, 2, 0, NULL),
       (2006, 'P', 3, 2, 6, 3, 'KG', 'SALSICHA TIPO HOT DOG', 3, 4, 5, 3, 1.000, 1.030, NULL, NULL, NULL, NULL, NULL, 1, 1, 1, NULL, 2, 0, NULL),
       (2007, 'P', 3, 2, 6, 3, 'KG', 'MORTADELA DEFUMADA', 3, 4, 5, 3, 1.000, 1.030, NULL, NULL, NULL, NULL, NULL, 1, 1, 1, NULL, 2, 0, NULL),
       (2008, 'P', 3, 1, 6, 3, 'KG', 'CHARQUE BOVINO', 3, 3, 5, 2, 1.000, 1.020, NULL, NULL, NULL, NULL, NULL, 2, 2, 1, NULL, 2, 0, NULL),
       -- services
       (3001, 'S', 4, 1, NULL, 4, 'H', 'MANUTENÇÃO PREVENTIVA DE COMPRESSORES', 1, NULL, 10, 1, 0, 0, NULL, NULL, 1, 'H', 'H', NULL, NULL, NULL, NULL, NULL, 0, NULL),
       (3002, 'S', 4, 1, NULL, 4, 'UN', 'CALIBRAÇÃO DE BALANÇAS', 1, NULL, 10, 1, 0, 0, NULL, NULL, 1, 'V', 'D', NULL, NULL, NULL, NULL, NULL, 0, NULL),
       (3003, 'S', 4, 1, NULL, 4, 'MES', 'LIMPEZA DE CÂMARAS FRIAS', 1, NULL, 10, 1, 0, 0, NULL, NULL, 1, 'M', 'D', NULL, NULL, NULL, NULL, NULL, 0, NULL),
       (3004, 'S', 4, 2, NULL, 4, 'H', 'CONSULTORIA TRIBUTÁRIA', 1, NULL, 10, 1, 0, 0, NULL, NULL, 2, 'H', 'H', NULL, NULL, NULL, NULL, NULL, 0, NULL),
       (3005, 'S', 4, 2, NULL, 4, 'H', 'TREINAMENTO NR-12 SEGURANÇA EM MÁQUINAS', 1, NULL, 10, 1, 0, 0, NULL, NULL, 3, 'H', 'U', NULL, NULL, NULL, NULL, NULL, 0, NULL)
       ) AS v (codigo, tipo, familia, grupo, marca, ident, unidade, nome, almox, cf, efd, genero, peso_l, peso_b, epi,
               barra, atividade, tipo_servico, qtd_servico, pis_cofins, cofins, icms, devolucao, picking, custo, obs)
  LEFT JOIN korva_fis.classificacao_fiscal cf ON cf.id_classificacao_fiscal = v.cf;

-- Sales products: '2001' is the item's own code; a second product of an item
-- takes the suffix.
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, descricao_faturamento,
                               codigo_barra, padrao_codigo_barra, id_classificacao_fiscal, classificacao_fiscal,
                               codigo_unidade_medida, principal, tipo, situacao, sequencial_grupo_icms,
                               codigo_almoxarifado, peso_bruto, peso_liquido, quantidade_caixa)
SELECT v.seq, v.codigo, v.material, v.descricao, substr(v.descricao, 1, 60), v.barra, '13',
       m.id_classificacao_fiscal, m.classificacao_fiscal, v.unidade, v.principal, 'U', 0,
       m.sequencial_grupo_icms, m.codigo_almoxarifado, v.peso_b, v.peso_l, v.caixa
  FROM (VALUES
       (1, '2001', 2001, 'PICANHA BOVINA RESFRIADA', '7898001200017', 'KG', 1, 1.050, 1.000, 1),
       (2, '2001-2', 2001, 'PICANHA BOVINA RESFRIADA CAIXA 10KG', '7898001200024', 'CX', 0, 10.600, 10.000, 10),
       (3, '2002', 2002, 'CONTRAFILÉ BOVINO RESFRIADO', '7898001200031', 'KG', 1, 1.050, 1.000, 1),
       (4, '2003', 2003, 'ALCATRA BOVINA CONGELADA', '7898001200048', 'KG', 1, 1.050, 1.000, 1),
       (5, '2004', 2004, 'COSTELA BOVINA CONGELADA', '7898001200055', 'KG', 1, 1.080, 1.000, 1),
       (6, '2005', 2005, 'LINGUIÇA TOSCANA', '7898001200062', 'KG', 1, 1.030, 1.000, 1),
       (7, '2005-2', 2005, 'LINGUIÇA TOSCANA CAIXA 5KG', '7898001200079', 'CX', 0, 5.200, 5.000, 5),
       (8, '2006', 2006, 'SALSICHA TIPO HOT DOG', '7898001200086', 'KG', 1, 1.030, 1.000, 1),
       (9, '2007', 2007, 'MORTADELA DEFUMADA', '7898001200093', 'KG', 1, 1.030, 1.000, 1),
       (10, '2008', 2008, 'CHARQUE BOVINO', '7898001200109', 'KG', 1, 1.020, 1.000, 1)
       ) AS v (seq, codigo, material, descricao, barra, unidade, principal, peso_b, peso_l, caixa)
  JOIN korva_mat.material m ON m.codigo_material = v.material;

-- One storage row per item in its default warehouse, as saving an item makes.
INSERT INTO korva_mat.estoque (codigo_almoxarifado, codigo_material, id_endereco_almoxarifado, ativo,
                               codigo_unidade_medida, estoque_minimo, estoque_maximo, codigo_identificacao, xyz)
SELECT m.codigo_almoxarifado, m.codigo_material,
       CASE WHEN m.codigo_material = 1001 THEN 1 WHEN m.codigo_material = 2001 THEN 3 END,
       1, m.codigo_unidade_medida,
       CASE m.tipo_material WHEN 'M' THEN 10 ELSE 0 END,
       CASE m.tipo_material WHEN 'M' THEN 100 ELSE 0 END,
       m.codigo_identificacao, m.xyz
  FROM korva_mat.material m
 WHERE m.tipo_material IN ('M', 'P')
   AND m.codigo_almoxarifado IS NOT NULL;

-- Blocking history: the trigger moves the items' situation. 1006 was blocked
-- and unblocked again; 1004, 1009, 2004 and 3003 stay blocked.
INSERT INTO korva_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, data, motivo,
                                                   tipo, usuario, id_motivo_bloqueio_material)
SELECT v.id, v.material, v.data, mb.descricao, mb.tipo, 'DEMO', mb.id_motivo_bloqueio_material
  FROM (VALUES
       (1, 1006, TIMESTAMP '2025-03-10 09:15:00', 3),
       (2, 1006, TIMESTAMP '2025-04-02 14:40:00', 5),
       (3, 1004, TIMESTAMP '2025-06-18 08:05:00', 1),
       (4, 1009, TIMESTAMP '2025-08-21 16:30:00', 2),
       (5, 2004, TIMESTAMP '2025-09-05 10:00:00', 3),
       (6, 3003, TIMESTAMP '2025-10-14 11:20:00', 1)
       ) AS v (id, material, data, motivo)
  JOIN korva_mat.motivo_bloqueio_material mb ON mb.id_motivo_bloqueio_material = v.motivo
 ORDER BY v.data;
