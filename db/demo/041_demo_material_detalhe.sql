-- What the item's window shows around the demo items: purchase units (one
-- default each), suppliers of the groups, lines, sizes, quotas, stock with its
-- movements, labels in stock and technical sheets.

INSERT INTO korva_ven.linha (sequencial_linha, codigo_linha, sigla, descricao)
VALUES (1, '10', 'BOV', 'BOVINOS IN NATURA'),
       (2, '20', 'EMB', 'EMBUTIDOS'),
       (3, '90', 'SRV', 'SERVIÇOS E REVENDA');

UPDATE korva_mat.familia SET sequencial_linha = 1 WHERE codigo_familia = 3;
UPDATE korva_mat.familia SET sequencial_linha = 3 WHERE codigo_familia IN (1, 2, 4);

INSERT INTO korva_ven.tamanho (id_tamanho, codigo_tamanho, sigla, descricao)
VALUES (1, 'P', 'P', 'Pequeno'),
       (2, 'M', 'M', 'Médio'),
       (3, 'G', 'G', 'Grande');

INSERT INTO korva_ven.cota_venda (id_cota_venda, codigo_cota, descricao_cota, sequencial_linha)
VALUES (1, 'C1', 'COTA VAREJO', 1),
       (2, 'C2', 'COTA ATACADO', 1),
       (3, 'C3', 'COTA EMBUTIDOS', 2);

INSERT INTO korva_ven.cota_venda_produto (id_cota_venda_produto, id_cota_venda, sequencial_produto)
VALUES (1, 1, 1),
       (2, 2, 1);

INSERT INTO korva_pec.inspecao_federal (id_inspecao_federal, codigo_inspecao, descricao)
VALUES (1, 'SIF 1234', 'Serviço de Inspeção Federal 1234');

INSERT INTO korva_ven.categoria_sif (id_categoria_sif, descricao)
VALUES (1, 'Carnes in natura'),
       (2, 'Produtos cárneos processados');

-- Sheet 10 is a finished product's; 20 an intermediate one.
INSERT INTO korva_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, descricao, tipo)
VALUES (1, 10, 'PICANHA RESFRIADA - PRODUTO ACABADO', 'P'),
       (2, 20, 'MASSA BASE EMBUTIDOS - INTERMEDIÁRIO', 'I');

INSERT INTO korva_mat.camara (id_camara, codigo_camara, descricao, numero_camara, codigo_almoxarifado)
VALUES (1, 1, 'CÂMARA 3 - RESFRIADOS', 3, 3);
UPDATE korva_mat.endereco_almoxarifado SET id_camara = 1 WHERE id_endereco_almoxarifado = 3;

-- Every item buys in its own unit (the default); some also in another.
INSERT INTO korva_mat.conversao_unidade (codigo_material, unidade_medida_conversao, fator_conversao, unidade_default)
SELECT m.codigo_material, m.codigo_unidade_medida, 1, 1
  FROM korva_mat.material m;
INSERT INTO korva_mat.conversao_unidade (codigo_material, unidade_medida_conversao, fator_conversao, unidade_default)
VALUES (1001, 'CX', 100, 0),
       (1011, 'UN', 0.1, 0),
       (2001, 'CX', 10, 0);

INSERT INTO korva_mat.unidade_equivalente (id_unidade_equivalente, codigo_material, codigo_unidade_medida,
                                           fator_conversao, metodo_conversao_unidade)
VALUES (1, 1011, 'UN', 10, 'E');

INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, cgc, cidade)
VALUES (101, 'PARAFUSOS BRASIL INDÚSTRIA LTDA', 'PARAFUSOS BRASIL', '11222333000181', 'Joinville'),
       (102, 'FIXAÇÃO TOTAL COMÉRCIO LTDA', 'FIXAÇÃO TOTAL', '22333444000172', 'Curitiba'),
       (103, 'METALÚRGICA CENTRO-OESTE S.A.', 'METAL CO', '33444555000163', 'Campo Grande'),
       (104, 'PAPELARIA CENTRAL LTDA', 'PAPELARIA CENTRAL', '44555666000154', 'Campo Grande');

-- Group 1/1 has three suppliers, which a new item of the group inherits.
INSERT INTO korva_mat.grupo_fornecedor (codigo_familia, codigo_grupo, codigo_fornecedor)
VALUES (1, 1, 101),
       (1, 1, 102),
       (1, 1, 103),
       (2, 1, 104);

INSERT INTO korva_mat.material_fornecedor (sequencial_material_fornecedor, codigo_fornecedor, codigo_material,
                                           descricao, codigo_unidade_medida, codigo_material_fornecedor)
VALUES (1, 101, 1001, 'PARAFUSO SEXT M8X30 ZN', 'PC', 'PB-8030'),
       (2, 102, 1001, 'PARAF. SEXTAVADO 8X30', 'CX', 'FT-1001'),
       (3, 104, 1011, 'SULFITE A4 CX 10', 'CX', '1011');

INSERT INTO korva_mat.observacao_material (id_observacao_material, codigo_material, observacao)
VALUES (1, 1001, 'Conferir o zincado no recebimento.'),
       (2, 2001, 'Produto sujeito a cota por cliente.');

-- Movements and the balances they left.
INSERT INTO korva_mat.conta_corrente_estoque (id_conta_corrente_estoque, codigo_almoxarifado, codigo_material,
                                              data, tipo_movimento, quantidade, valor_unitario, documento)
VALUES (1, 2, 1001, TIMESTAMP '2026-10-01 08:00:00', 'E', 500, 0.34, 'NF 1201'),
       (2, 2, 1001, TIMESTAMP '2026-10-20 10:30:00', 'S', 120, 0.34, 'REQ 88'),
       (3, 1, 1001, TIMESTAMP '2026-11-03 09:00:00', 'E', 200, 0.37, 'NF 1288'),
       (4, 3, 2002, TIMESTAMP '2026-11-10 06:00:00', 'E', 800, 38.50, 'OP 5001'),
       (5, 3, 2002, TIMESTAMP '2026-11-12 15:00:00', 'S', 300, 38.50, 'PV 7001');

INSERT INTO korva_mat.saldo_estoque (codigo_almoxarifado, codigo_material, data, quantidade, custo_medio)
VALUES (2, 1001, DATE '2026-10-01', 500, 0.34),
       (2, 1001, DATE '2026-10-20', 380, 0.34),
       (1, 1001, DATE '2026-11-03', 200, 0.37),
       (3, 2002, DATE '2026-11-10', 800, 38.50),
       (3, 2002, DATE '2026-11-12', 500, 38.50);

-- Labels of 2002's product lie in warehouse 3: two active, one shipped.
INSERT INTO korva_ven.etiqueta (id_etiqueta, sequencial_produto, codigo_almoxarifado, tipo, cancelado, expedido,
                                liberado_entrada, liberado_saida)
VALUES (1, 3, 3, 'E', 0, 1, 0, 0),
       (2, 3, 3, 'G', 0, 0, 1, 0),
       (3, 3, 3, 'E', 0, 0, 0, 0);

-- The products as their window leaves them.
UPDATE korva_ven.produto p
   SET especie_volume = 'CAIXA',
       sequencial_linha = CASE WHEN p.codigo_material IN (2005, 2006, 2007) THEN 2 ELSE 1 END,
       codigo_situacao_tributaria = (SELECT min(codigo_situacao_tributaria) FROM korva_fis.situacao_tributaria),
       marca = 'VALE DO CERRADO',
       dias_validade = 30,
       id_tipo_conservacao = 1,
       forma_movimentacao = 'C',
       movimentacao_producao = 'A',
       tipo_peso_padrao = 'A',
       id_inspecao_federal = 1,
       id_categoria_sif = 1,
       id_ficha_tecnica = CASE WHEN p.sequencial_produto = 1 THEN 1 END,
       quantidade_minima_pecas = 1,
       quantidade_maxima_pecas = 99;
