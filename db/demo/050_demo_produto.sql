-- What the product window shows around the demo products: a third company of
-- another line of business, EAN contracts, employees with and without the tare
-- right, packing and conservation registries, product movements and a yield
-- composition.

INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, uf, ramo_atividade)
VALUES (30, 'Distribuidora Pantanal Comércio Ltda', 'Pantanal', '61589342000108', 'MT', 'COME');

-- Nine-digit contracts; several give barcodes that GS1 and others publish as
-- examples (12345 -> 5901234123457, 393 -> 4006381333931, 615 -> 9780306406157).
INSERT INTO korva_mat.ean_homologado (id_ean_homologado, contrato, faixa_produto_inicial, faixa_produto_final,
                                      descricao)
VALUES (1, '590123412', 10000, 19999, 'CONTRATO GS1 EXEMPLO'),
       (2, '400638133', 300, 399, 'CONTRATO 300-399'),
       (3, '978030640', 600, 699, 'CONTRATO 600-699'),
       (4, '789123456', 1, 99, 'CONTRATO 1-99'),
       (5, '789100000', 1000, 2999, 'CONTRATO 1000-2999');

INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, permite_alterar_tara_produto)
VALUES (1, 'USUÁRIO DE DEMONSTRAÇÃO', 'DEMO', 1),
       (2, 'OPERADOR DE BALANÇA', 'OPERADOR', 0)
ON CONFLICT (id_funcionario) DO UPDATE
    SET permite_alterar_tara_produto = EXCLUDED.permite_alterar_tara_produto;

INSERT INTO korva_ven.embalagem (id_embalagem, descricao, peso)
VALUES (1, 'CAIXA PAPELÃO 10KG', 0.450),
       (2, 'BANDEJA ISOPOR', 0.012);

INSERT INTO korva_mat.embalagem (codigo_embalagem, descricao)
VALUES ('CX01', 'CAIXA DE PAPELÃO'),
       ('SC01', 'SACO PLÁSTICO');

INSERT INTO korva_mat.tipo_embalagem (codigo_tipo_embalagem, descricao)
VALUES (1, 'PRIMÁRIA'),
       (2, 'SECUNDÁRIA');

INSERT INTO korva_ven.tipo_conservacao (id_tipo_conservacao, descricao)
VALUES (1, 'RESFRIADO'),
       (2, 'CONGELADO'),
       (3, 'TEMPERATURA AMBIENTE');

INSERT INTO korva_pcp.grupo (id_grupo, codigo_grupo, descricao, ativo)
VALUES (1, 10, 'RENDIMENTO TRASEIRO', 1),
       (2, 20, 'RENDIMENTO DIANTEIRO (INATIVO)', 0);

-- 2002's product has moved; 2001's main product is part of a yield composition.
INSERT INTO korva_ven.conta_corrente_produto (id_conta_corrente_produto, sequencial_produto, data, tipo_movimento,
                                              quantidade)
VALUES (1, 3, TIMESTAMP '2026-11-10 06:00:00', 'E', 800),
       (2, 3, TIMESTAMP '2026-11-12 15:00:00', 'S', 300);

INSERT INTO korva_pcp.familia_composicao_produto (id_familia_composicao_produto, id_grupo, sequencial_produto)
VALUES (1, 1, 1);
UPDATE korva_ven.produto SET rendimento_composto = 1, id_grupo = 1 WHERE sequencial_produto = 1;

UPDATE korva_pcp.ficha_tecnica SET caminho_documento = '/srv/fichas/picanha-resfriada.pdf' WHERE id_ficha_tecnica = 1;
